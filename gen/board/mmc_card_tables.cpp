/*
 * Holds the fixed texts and the command table of the card model, with the lookups over them. A
 * command number goes to findCommand for the row that gives its effect and answer; a row's
 * message, where there is one, can then be filled in by expandMessage, which calls commandName for
 * the {cmd} field. The tables are constant, and the one thing that changes at run time is the
 * cache of names for numbers above 63.
 */
#include "gen/board/mmc_card_tables.h"

#include <cstdio>
#include <map>

namespace IoT_Velmora_NMS {
namespace mmc {

namespace {

// The command number is the index, so each entry must keep its position. Numbers without a name of
// their own are spelled in the form that commandName builds for larger ones.
const char* const commandNames[64] = {
    "MMC_GO_IDLE_STATE", "MMC_SEND_OP_COND", "MMC_ALL_SEND_CID", "MMC_SET_RELATIVE_ADDR",
    "MMC_SET_DSR", "MMC_SLEEP_AWAKE", "MMC_SWITCH", "MMC_SELDESL_CARD",
    "MMC_SEND_EXT_CSD", "MMC_SEND_CSD", "MMC_SEND_CID", "MMC_READ_DAT_UNTIL_STOP",
    "MMC_STOP_TRANSMISSION", "MMC_SEND_STATUS", "MMC_BUSTEST_R", "MMC_GO_INACTIVE_STATE",
    "MMC_SET_BLOCKLEN", "MMC_READ_SINGLE_BLOCK", "MMC_READ_MULTIPLE_BLOCK", "MMC_BUSTEST_W",
    "MMC_WRITE_DAT_UNTIL_STOP", "MMC_CMD21", "MMC_CMD22", "MMC_SET_BLOCK_COUNT",
    "MMC_WRITE_BLOCK", "MMC_WRITE_MULTIPLE_BLOCK", "MMC_PROGRAM_CID", "MMC_PROGRAM_CSD",
    "MMC_SET_WRITE_PROT", "MMC_CLR_WRITE_PROT", "MMC_SEND_WRITE_PROT", "MMC_CMD31",
    "MMC_CMD32", "MMC_CMD33", "MMC_CMD34", "MMC_ERASE_GROUP_START",
    "MMC_ERASE_GROUP_END", "MMC_CMD37", "MMC_ERASE", "MMC_FAST_IO",
    "MMC_GO_IRQ_STATE", "MMC_CMD41", "MMC_LOCK_UNLOCK", "MMC_CMD43",
    "MMC_CMD44", "MMC_CMD45", "MMC_CMD46", "MMC_CMD47",
    "MMC_CMD48", "MMC_CMD49", "MMC_CMD50", "MMC_CMD51",
    "MMC_CMD52", "MMC_CMD53", "MMC_CMD54", "MMC_APP_CMD",
    "MMC_GEN_CMD", "MMC_CMD57", "MMC_CMD58", "MMC_CMD59",
    "MMC_CMD60", "MMC_CMD61", "MMC_CMD62", "MMC_CMD63",
};

// In CardState order, IDLE at 0 to IRQWAIT at 12; stateName takes its bound from the array size,
// so a new state needs its text at the matching position.
const char* const stateNames[] = {"IDLE",     "READY",   "ID",    "STANDBY", "TRANSFER", "DATA",   "RECEIVE",
                                  "PROGRAM",  "DISABLED", "BTEST", "SLEEP",   "INACTIVE", "IRQWAIT"};

const char* const reserved = "{name}: reserved command {n} called with argument {arg8}.  This is not supported\n";
const char* const writeProt = "{name}: WRITE_PROT command {n} sent with argument{arg8}.  These are not supported\n";
const char* const class5 = "{name}: MMC class 5 command {n} (0x{arg}) reserved for compatibility\n";
const char* const notSupported = "{name}: {cmd} command not supported; was called with argument {arg8}\n";

// The ranges ascend, do not overlap and together cover 0 to 63, so a number in that span has
// exactly one row; an overlap would hide the later row from findCommand. A null message means the
// row has no warning and must be ruled out before expandMessage, which dereferences the pattern at
// once. Rows 8 and 38 carry a message although their effect is not Refuse.
const CommandRow commandRows[] = {
    {0, 0, Effect::GoIdle, MMC_RESP_NONE, nullptr, 0},
    {1, 1, Effect::SendOpCond, MMC_RESP_SHORT, nullptr, 0},
    {2, 2, Effect::SendCid, MMC_RESP_LONG, nullptr, 0},
    {3, 3, Effect::SetRelativeAddr, MMC_RESP_SHORT, nullptr, 0},
    {4, 4, Effect::SetDsr, MMC_RESP_NONE, nullptr, 0},
    {5, 5, Effect::Refuse, MMC_RESP_ERROR, "{name}: sleep/wake not enabled for SD cards\n", 1},
    {6, 6, Effect::Switch, MMC_RESP_SHORT, nullptr, 0},
    {7, 7, Effect::SelectCard, MMC_RESP_SHORT, nullptr, 0},
    {8, 8, Effect::SendIfCond, MMC_RESP_SHORT, "{name}: SEND_EXT_CSD not supported for SD card\n", 1},
    {9, 9, Effect::SendCsd, MMC_RESP_LONG, nullptr, 0},
    {10, 10, Effect::SendCid, MMC_RESP_LONG, nullptr, 0},
    {11, 11, Effect::Refuse, MMC_RESP_ERROR, "{name}: streaming commands not supported\n", 0},
    {12, 12, Effect::StopTransmission, MMC_RESP_SHORT, nullptr, 0},
    {13, 13, Effect::SendStatus, MMC_RESP_SHORT, nullptr, 0},
    {14, 14, Effect::Refuse, MMC_RESP_ERROR, "{name}: BUSTEST commands unimplemented\n", 0},
    {15, 15, Effect::GoInactive, MMC_RESP_NONE, nullptr, 0},
    {16, 16, Effect::SetBlockLen, MMC_RESP_SHORT, nullptr, 0},
    {17, 17, Effect::ReadSingle, MMC_RESP_SHORT, nullptr, 0},
    {18, 18, Effect::ReadMultiple, MMC_RESP_SHORT, nullptr, 0},
    {19, 19, Effect::Refuse, MMC_RESP_ERROR, "{name}: BUSTEST commands unimplemented\n", 0},
    {20, 20, Effect::Refuse, MMC_RESP_ERROR, "{name}: streaming commands not supported\n", 0},
    {21, 22, Effect::Refuse, MMC_RESP_ERROR, reserved, 1},
    {23, 23, Effect::SetBlockCount, MMC_RESP_SHORT, nullptr, 0},
    {24, 24, Effect::WriteSingle, MMC_RESP_SHORT, nullptr, 0},
    {25, 25, Effect::WriteMultiple, MMC_RESP_SHORT, nullptr, 0},
    {26, 30, Effect::Refuse, MMC_RESP_ERROR, writeProt, 0},
    {31, 31, Effect::Refuse, MMC_RESP_ERROR, reserved, 1},
    {32, 33, Effect::Untouched, MMC_RESP_SHORT, nullptr, 0},
    {34, 34, Effect::Refuse, MMC_RESP_ERROR, class5, 0},
    {35, 36, Effect::StatusReport, MMC_RESP_SHORT, nullptr, 0},
    {37, 37, Effect::Refuse, MMC_RESP_ERROR, class5, 0},
    {38, 38, Effect::Erase, MMC_RESP_SHORT, "{name}: attempt to call MMC_ERASE on write-protected card\n", 0},
    {39, 40, Effect::Refuse, MMC_RESP_ERROR, notSupported, 0},
    {41, 41, Effect::SdSendOpCond, MMC_RESP_SHORT, nullptr, 0},
    {42, 42, Effect::Untouched, MMC_RESP_SHORT, nullptr, 0},
    {43, 50, Effect::Refuse, MMC_RESP_ERROR, reserved, 1},
    {51, 51, Effect::SendScr, MMC_RESP_SHORT, nullptr, 0},
    {52, 54, Effect::Refuse, MMC_RESP_ERROR, reserved, 1},
    {55, 55, Effect::AppCmd, MMC_RESP_SHORT, nullptr, 0},
    {56, 56, Effect::Refuse, MMC_RESP_ERROR,
     "{name}: MMC_GEN_CMD app-specific command called with argument {arg8}.  This is not supported\n", 0},
    {57, 59, Effect::Refuse, MMC_RESP_ERROR, reserved, 1},
    {60, 63, Effect::Refuse, MMC_RESP_ERROR, "{name}: MMC command {n} is reserved for manufacturer (0x{arg})\n", 0},
};

} // namespace

std::string stateName(uint32_t state)
{
    if (state < sizeof stateNames / sizeof stateNames[0])
        return stateNames[state];
    // The signed cast makes 0xFFFFFFFF read "UNKNOWN (-1)"; 13, the first value past the table,
    // gives "UNKNOWN (13)".
    return "UNKNOWN (" + std::to_string(static_cast<int32_t>(state)) + ")";
}

const char* commandName(uint32_t number)
{
    if (number < 64)
        return commandNames[number];
    // Outside the 6-bit range: named like the unnamed numbers, each text
    // kept for the rest of the run.
    static std::map<uint32_t, std::string> others;
    // A new number gets an empty string here, which the test below fills: 70 becomes "MMC_CMD70"
    // once and is found again later. Map elements do not move when others are added, so pointers
    // returned earlier stay valid.
    std::string& name = others[number];
    if (name.empty())
        name = "MMC_CMD" + std::to_string(number);
    return name.c_str();
}

const char* extCsdFieldName(uint32_t index) { return index == 179 ? "PARTITION_CONFIG" : "?"; }

const CommandRow* findCommand(uint32_t number)
{
    // Both ends are inclusive: 47 falls in the row for 43 to 50. The result points into the
    // constant table, so the caller does not free it.
    for (const CommandRow& row : commandRows)
        if (number >= row.first && number <= row.last)
            return &row;
    return nullptr;
}

// Copies the pattern and replaces each field in braces; an unknown field name vanishes from the
// text. The notSupported pattern with name "card", number 39 and argument 0x1a gives "card:
// MMC_FAST_IO command not supported; was called with argument 0000001a" and a line end.
std::string expandMessage(const char* pattern, const std::string& name, uint32_t number, uint32_t argument)
{
    std::string text;
    for (const char* p = pattern; *p != '\0'; ++p) {
        if (*p != '{') {
            text += *p;
            continue;
        }
        const char* end = p;
        while (*end != '\0' && *end != '}')
            ++end;
        const std::string key(p + 1, end);
        char number8[16];
        if (key == "name")
            text += name;
        else if (key == "n")
            text += std::to_string(number);
        else if (key == "cmd")
            text += commandName(number);
        else if (key == "arg") {
            std::snprintf(number8, sizeof number8, "%x", argument);
            text += number8;
        } else if (key == "arg8") {
            std::snprintf(number8, sizeof number8, "%08x", argument);
            text += number8;
        }
        // After a closed field p sits on the brace and the loop steps past it. Without a closing
        // brace end is at the terminator, so p stops one short and the loop's increment lands on
        // the terminator, not beyond it.
        p = *end == '\0' ? end - 1 : end;
    }
    return text;
}

} // namespace mmc
} // namespace IoT_Velmora_NMS
