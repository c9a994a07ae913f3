#pragma once
// The MMC card as data: its command names, its states, the R1 status bits
// it uses and the command table its decoder reads.

#include "components/board/mmc_types.h"

#include <cstdint>
#include <string>

namespace IoT_Velmora_NMS {
namespace mmc {

// ---- card states (the CURRENT_STATE codes of the card status) ----
enum CardState : uint32_t {
    IDLE = 0,
    READY = 1,
    ID = 2,
    STANDBY = 3,
    TRANSFER = 4,
    DATA = 5,
    RECEIVE = 6,
    PROGRAM = 7,
    DISABLED = 8,
    BTEST = 9,
    SLEEP = 10,
    INACTIVE = 11,
    IRQWAIT = 12,
};
// "IDLE" ... "IRQWAIT"; any other value "UNKNOWN (<value>)".
std::string stateName(uint32_t state);

// ---- R1 card status bits ----
constexpr uint32_t ADDRESS_OUT_OF_RANGE = 0x80000000;
constexpr uint32_t ADDRESS_MISALIGN = 0x40000000;
constexpr uint32_t BLOCK_LEN_ERROR = 0x20000000;
constexpr uint32_t WP_VIOLATION = 0x04000000;
constexpr uint32_t ILLEGAL_COMMAND = 0x00400000;
constexpr uint32_t WP_ERASE_SKIP = 0x00008000;
constexpr uint32_t READY_FOR_DATA = 0x00000100;
constexpr uint32_t APP_CMD = 0x00000020;
constexpr uint32_t CURRENT_STATE_SHIFT = 9;
// The bits a status report keeps; the others are cleared once reported.
constexpr uint32_t STATUS_KEPT_AFTER_REPORT = 0x02805FDF;

// ---- OCR ----
constexpr uint32_t OCR_DEFAULT = 0x00FFFF80;
constexpr uint32_t OCR_CARD_CAPACITY_STATUS = 0x40000000;
constexpr uint32_t OCR_POWER_UP_DONE = 0x80000000;

// ---- card types ----
enum CardType : uint32_t { SD = 0, SDHC = 1 };

// ---- transfer modes ----
enum TransferMode : uint32_t { READ = 0, WRITE = 1, IDLE_MODE = 2 };

// The name of command `number`: the 64 names of the command table; above
// 63 "MMC_CMD" and the number, like the unnamed ones. The text is static.
const char* commandName(uint32_t number);
// The name of an EXT_CSD field: 179 "PARTITION_CONFIG", others "?".
const char* extCsdFieldName(uint32_t index);

// ---- the command table ----

// What the decoder does for a command number.
enum class Effect : uint8_t {
    Refuse,          // the row's warning, ILLEGAL_COMMAND, MMC_RESP_ERROR
    GoIdle,          // reset_transfer, IDLE
    SendOpCond,      // READY, OCR | power-up done
    SendCid,         // the CID (the row's answer), new state in the row
    SendCsd,         // the CSD, STANDBY
    SetRelativeAddr, // RCA := arg >> 16, STANDBY
    SetDsr,          // DSR := arg >> 16
    Switch,          // word 0 := 0
    SelectCard,      // TRANSFER with the card's RCA, else STANDBY
    SendIfCond,      // SDHC: echo; SD: refused
    StopTransmission,
    SendStatus,      // SD status after APP_CMD, else the RCA-checked status
    GoInactive,      // DISABLED
    SetBlockLen,
    ReadSingle,
    ReadMultiple,
    SetBlockCount,
    WriteSingle,
    WriteMultiple,
    Untouched,       // MMC_RESP_SHORT, the response word left as it was
    StatusReport,    // a status report, nothing recorded
    Erase,
    SdSendOpCond,
    SendScr,
    AppCmd,
};

// A row covers the numbers first to last. `message` is a template: {name}
// the card's relative name, {n} the number, {cmd} its name, {arg} the
// argument in hexadecimal, {arg8} in 8 digits; shown as a warning when
// "diagnostics" is at least `level`.
struct CommandRow {
    uint8_t first;
    uint8_t last;
    Effect effect;
    mmc_resp_t answer;
    const char* message;
    uint32_t level;
};

// The row of `number` (0 to 63); null above.
const CommandRow* findCommand(uint32_t number);
// The message of a row for a command.
std::string expandMessage(const char* pattern, const std::string& name, uint32_t number, uint32_t argument);

} // namespace mmc
} // namespace IoT_Velmora_NMS
