// The card's command set: answers, response words, states, the
// application-command flag and the refusals.
#include "tests/gen/board/mmc_card_fixture.h"

#include "gen/board/mmc_card_tables.h"

#include <gtest/gtest.h>

namespace {

using namespace mmctest;
using namespace IoT_Velmora_NMS::mmc;

constexpr int64_t unchecked = -1;
constexpr int64_t untouched = -2; // the response word keeps what it held
constexpr uint32_t filler = 0xDEADBEEF;

struct Step {
    uint32_t number;
    uint32_t argument;
    mmc_resp_t answer;
    int64_t word0;
    int state = -1;       // after the command; -1: not checked
    int application = -1; // the application-command flag after it
};

struct Scenario {
    const char* what;
    const char* cardType;
    uint32_t diagnostics;
    bool protectByCsd; // CSD bit 12 set on a writable image
    std::vector<Step> steps;
    std::vector<Message> messages;
    std::vector<uint32_t> rxLengths;
};

const Step selectAt1234[] = {{3, 0x12340000, MMC_RESP_SHORT, 0x12340000, STANDBY},
                             {7, 0x12340000, MMC_RESP_SHORT, 0x00000700, TRANSFER}};

std::vector<Step> selected(std::vector<Step> more)
{
    std::vector<Step> steps(std::begin(selectAt1234), std::end(selectAt1234));
    steps.insert(steps.end(), more.begin(), more.end());
    return steps;
}

std::vector<Scenario> scenarios()
{
    const Message streaming{"board.msd_mmc: streaming commands not supported\n", 0};
    return {
        {"pending ILLEGAL_COMMAND is reported once", "SDHC", 0, false,
         selected({{11, 0, MMC_RESP_ERROR, untouched},
                   {13, 0x12340000, MMC_RESP_SHORT, 0x00400900, TRANSFER},
                   {13, 0x12340000, MMC_RESP_SHORT, 0x00000900, TRANSFER}}),
         {streaming}, {}},
        {"APP_CMD then 41 on SDHC", "SDHC", 0, false,
         {{55, 0, MMC_RESP_SHORT, 0x00000020, IDLE, 1}, {41, 0, MMC_RESP_SHORT, 0xC0FFFF80, IDLE, 0}}, {}, {}},
        {"APP_CMD then 41 on SD keeps the flag", "SD", 0, false,
         {{55, 0, MMC_RESP_SHORT, 0x00000020, IDLE, 1}, {41, 0, MMC_RESP_SHORT, 0x80000000, IDLE, 1}}, {}, {}},
        {"SEND_OP_COND on SD", "SD", 0, false, {{1, 0, MMC_RESP_SHORT, 0x80FFFF80, READY}}, {}, {}},
        {"SEND_IF_COND echoes on SDHC", "SDHC", 0, false, {{8, 0x1AA, MMC_RESP_SHORT, 0x000001AA}}, {}, {}},
        {"SEND_IF_COND refused on SD", "SD", 1, false,
         {{8, 0x1AA, MMC_RESP_ERROR, untouched}, {13, 0, MMC_RESP_SHORT, 0x00400100}},
         {{"board.msd_mmc: SEND_EXT_CSD not supported for SD card\n", 0}}, {}},
        {"deselect with another RCA", "SDHC", 0, false,
         selected({{7, 0x43210000, MMC_RESP_NONE, untouched, STANDBY}}), {}, {}},
        {"SEND_STATUS with a wrong RCA keeps the pending bits", "SDHC", 0, false,
         {{3, 0x12340000, MMC_RESP_SHORT, 0x12340000, STANDBY},
          {11, 0, MMC_RESP_ERROR, untouched},
          {13, 0x43210000, MMC_RESP_NONE, untouched},
          {13, 0x12340000, MMC_RESP_SHORT, 0x00400700}},
         {streaming, {"board.msd_mmc: SEND_STATUS(4321)didn't match RCA(1234\n", 0}}, {}},
        {"SET_BLOCKLEN", "SDHC", 0, false,
         {{16, 512, MMC_RESP_SHORT, 0x00000100}, {16, 1024, MMC_RESP_SHORT, 0x20000100},
          {16, 512, MMC_RESP_SHORT, 0x00000100}},
         {{"msd_mmc: attempt to change BLOCKLEN from 0x0200 to 0x0400 on SD-card which doesn't support it", 0}},
         {}},
        {"STOP_TRANSMISSION in TRANSFER is refused", "SDHC", 1, false,
         selected({{12, 0, MMC_RESP_ERROR, untouched, TRANSFER}, {13, 0x12340000, MMC_RESP_SHORT, 0x00400900}}),
         {{"board.msd_mmc: MMC_STOP_TRANSMISSION called in forbidden state TRANSFER with HPI=0 treating as "
           "illegal\n",
           1}},
         {}},
        {"STOP_TRANSMISSION in DATA ends the read", "SDHC", 0, false,
         selected({{18, 0, MMC_RESP_SHORT, 0x00000900, DATA}, {12, 0, MMC_RESP_SHORT, 0x00000B00, TRANSFER}}), {},
         {512}},
        {"APP_CMD, SWITCH, SEND_STATUS is the SD status", "SDHC", 0, false,
         {{55, 0, MMC_RESP_SHORT, 0x00000020, IDLE, 1},
          {6, 0, MMC_RESP_SHORT, 0, IDLE, 1},
          {13, 0x55550000, MMC_RESP_SHORT, 0x00000100, DATA, 0}},
         {}, {64}},
        {"51 without APP_CMD", "SDHC", 0, false, {{51, 0, MMC_RESP_SHORT, 0, IDLE}}, {}, {8}},
        {"APP_CMD then 51 is the SCR", "SDHC", 0, false,
         {{55, 0, MMC_RESP_SHORT, 0x20, IDLE, 1}, {51, 0, MMC_RESP_SHORT, 0, DATA, 0}}, {}, {8}},
        {"ERASE on a write-protected card", "SDHC", 0, true, {{38, 0, MMC_RESP_SHORT, 0x00008100}},
         {{"board.msd_mmc: attempt to call MMC_ERASE on write-protected card\n", 0}}, {}},
        {"ERASE on a writable card", "SDHC", 0, false, {{38, 0, MMC_RESP_SHORT, 0x00000100}}, {}, {}},
        {"64 is unhandled", "SDHC", 0, false,
         {{64, 0, MMC_RESP_ERROR, untouched}, {13, 0, MMC_RESP_SHORT, 0x00400100}},
         {{"board.msd_mmc: unhandled MMC command 64 (0x0)\n", 0}}, {}},
        {"identification and states", "SDHC", 0, false,
         {{2, 0, MMC_RESP_LONG, 0x02000051, ID},
          {9, 0, MMC_RESP_LONG, 0x4C78013A, STANDBY},
          {10, 0, MMC_RESP_LONG, 0x02000051, STANDBY},
          {4, 0x56780000, MMC_RESP_NONE, untouched},
          {32, 0, MMC_RESP_SHORT, untouched},
          {33, 0, MMC_RESP_SHORT, untouched},
          {42, 0, MMC_RESP_SHORT, untouched},
          {35, 0, MMC_RESP_SHORT, 0x00000700},
          {15, 0, MMC_RESP_NONE, untouched, DISABLED},
          {0, 0, MMC_RESP_NONE, untouched, IDLE}},
         {}, {}},
    };
}

TEST(MMCCommands, AnswersWordsAndStates)
{
    imagefiles::Folder folder;
    const std::string path = folder.make("img.dat", 1 << 20);
    for (const Scenario& s : scenarios()) {
        SCOPED_TRACE(s.what);
        ke::Params params = imageParams(path, s.cardType);
        params["diagnostics"] = std::to_string(s.diagnostics);
        Card card(params);
        card.start();
        card.takeMessages();
        if (s.protectByCsd) {
            uint32_t csd[4];
            std::copy(card.card->getCsd(), card.card->getCsd() + 4, csd);
            csd[3] |= 0x1000;
            card.card->setCsd(csd);
        }
        for (const Step& step : s.steps) {
            SCOPED_TRACE("command " + std::to_string(step.number));
            std::fill(std::begin(card.host.response), std::end(card.host.response), filler);
            EXPECT_EQ(card.host.cmd(step.number, step.argument), step.answer);
            if (step.word0 == untouched) {
                EXPECT_EQ(card.word0(), filler);
            } else if (step.word0 != unchecked) {
                EXPECT_EQ(card.word0(), static_cast<uint32_t>(step.word0));
            }
            if (step.state >= 0) {
                EXPECT_EQ(card.card->getState(), static_cast<uint32_t>(step.state));
            }
            if (step.application >= 0) {
                EXPECT_EQ(card.card->isApplicationCommand(), step.application == 1);
            }
        }
        EXPECT_EQ(card.takeMessages(), s.messages);
        std::vector<uint32_t> lengths;
        for (const Block& b : card.host.rx)
            lengths.push_back(b.length);
        EXPECT_EQ(lengths, s.rxLengths);
    }
}

TEST(MMCCommands, RegisterDataIsOfferedInsideTheCommand)
{
    imagefiles::Folder folder;
    Card card(imageParams(folder.make("img.dat", 1 << 20)));
    card.start();
    card.host.cmd(55, 0);
    card.host.cmd(51, 0);
    ASSERT_EQ(card.host.rx.size(), 1u);
    EXPECT_EQ(card.host.rx[0].depth, 1) << "from inside cmd";
    EXPECT_EQ(card.host.rx[0].bytes, (std::vector<uint8_t>{0x00, 0x05, 0, 0, 0, 0, 0, 0}));
    card.host.rxReady();
    EXPECT_EQ(card.card->getState(), TRANSFER) << "Rx_rdy ends the register transfer";

    // Without APP_CMD: eight zero bytes, no state change; its Rx_rdy is
    // ignored.
    card.host.cmd(0, 0);
    card.host.cmd(51, 0);
    ASSERT_EQ(card.host.rx.size(), 2u);
    EXPECT_EQ(card.host.rx[1].bytes, std::vector<uint8_t>(8, 0));
    card.host.rxReady();
    EXPECT_EQ(card.card->getState(), IDLE);
    EXPECT_EQ(card.card->getTransferMode(), IDLE_MODE);
}

TEST(MMCCommands, SetBlockCountDecidesTheBlocksOfAMultipleRead)
{
    imagefiles::Folder folder;
    const std::string path = folder.make("img.dat", 1 << 20);
    const struct {
        uint32_t argument;
        std::size_t blocks;
    } cases[] = {{0, 1}, {1, 1}, {0x10005, 5}, {3, 3}};
    for (const auto& c : cases) {
        Card card(imageParams(path));
        card.start();
        card.host.cmd(7, 0);
        card.host.answerRx = true;
        EXPECT_EQ(card.host.cmd(23, c.argument), MMC_RESP_SHORT);
        EXPECT_EQ(card.host.cmd(18, 0), MMC_RESP_SHORT);
        EXPECT_EQ(card.host.rx.size(), c.blocks) << c.argument;
        EXPECT_EQ(card.card->getState(), TRANSFER) << c.argument;
    }
}

struct Refusal {
    uint32_t number;
    uint32_t diagnostics;
    const char* text; // after "board.msd_mmc"; null: silent
};

TEST(MMCCommands, RefusalsWarnAndSetIllegalCommand)
{
    imagefiles::Folder folder;
    const std::string path = folder.make("img.dat", 1 << 20);
    const Refusal refusals[] = {
        {11, 0, ": streaming commands not supported\n"},
        {20, 0, ": streaming commands not supported\n"},
        {14, 0, ": BUSTEST commands unimplemented\n"},
        {19, 0, ": BUSTEST commands unimplemented\n"},
        {26, 0, ": WRITE_PROT command 26 sent with argument00000000.  These are not supported\n"},
        {30, 0, ": WRITE_PROT command 30 sent with argument00000000.  These are not supported\n"},
        {34, 0, ": MMC class 5 command 34 (0x0) reserved for compatibility\n"},
        {37, 0, ": MMC class 5 command 37 (0x0) reserved for compatibility\n"},
        {39, 0, ": MMC_FAST_IO command not supported; was called with argument 00000000\n"},
        {40, 0, ": MMC_GO_IRQ_STATE command not supported; was called with argument 00000000\n"},
        {56, 0, ": MMC_GEN_CMD app-specific command called with argument 00000000.  This is not supported\n"},
        {60, 0, ": MMC command 60 is reserved for manufacturer (0x0)\n"},
        {63, 0, ": MMC command 63 is reserved for manufacturer (0x0)\n"},
        {21, 1, ": reserved command 21 called with argument 00000000.  This is not supported\n"},
        {59, 1, ": reserved command 59 called with argument 00000000.  This is not supported\n"},
        {21, 0, nullptr},
        {5, 1, ": sleep/wake not enabled for SD cards\n"},
        {5, 0, nullptr},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(std::to_string(r.number) + " at " + std::to_string(r.diagnostics));
        ke::Params params = imageParams(path);
        params["diagnostics"] = std::to_string(r.diagnostics);
        Card card(params);
        card.start();
        card.takeMessages();
        std::fill(std::begin(card.host.response), std::end(card.host.response), filler);
        EXPECT_EQ(card.host.cmd(r.number, 0), MMC_RESP_ERROR);
        EXPECT_EQ(card.word0(), filler);
        const std::vector<Message> expected =
            r.text == nullptr ? std::vector<Message>{} : std::vector<Message>{{std::string("board.msd_mmc") + r.text, 0}};
        EXPECT_EQ(card.takeMessages(), expected);
        card.host.cmd(13, 0);
        EXPECT_EQ(card.word0() & ILLEGAL_COMMAND, ILLEGAL_COMMAND);
    }
}

TEST(MMCCommands, NamesAndSmallRows)
{
    imagefiles::Folder folder;
    Card card(imageParams(folder.make("img.dat", 1 << 20)));
    card.start();
    EXPECT_STREQ(card.host.port.cmd_name(static_cast<mmc_cmd_t>(51)), "MMC_CMD51");
    EXPECT_STREQ(card.host.port.cmd_name(static_cast<mmc_cmd_t>(55)), "MMC_APP_CMD");
    EXPECT_STREQ(card.host.port.cmd_name(static_cast<mmc_cmd_t>(0)), "MMC_GO_IDLE_STATE");
    EXPECT_STREQ(card.host.port.cmd_name(static_cast<mmc_cmd_t>(21)), "MMC_CMD21");
    EXPECT_STREQ(card.host.port.cmd_name(static_cast<mmc_cmd_t>(63)), "MMC_CMD63");
    EXPECT_STREQ(card.host.port.cmd_name(static_cast<mmc_cmd_t>(64)), "MMC_CMD64");
    EXPECT_EQ(card.host.port.cmd_name(static_cast<mmc_cmd_t>(70)), card.host.port.cmd_name(static_cast<mmc_cmd_t>(70)))
        << "the same static text each time";
    EXPECT_STREQ(extCsdFieldName(179), "PARTITION_CONFIG");
    EXPECT_STREQ(extCsdFieldName(178), "?");
    EXPECT_STREQ(extCsdFieldName(0), "?");
    EXPECT_EQ(stateName(12), "IRQWAIT");
    EXPECT_EQ(stateName(13), "UNKNOWN (13)");

    // One rule for the SD size fields: 1 GiB at exponent 9 (this SDHC card).
    uint32_t size = 0, multiplier = 0;
    ASSERT_EQ(card.card->getReadBlockLengthExponent(), 9u);
    EXPECT_EQ(card.card->encodeCapacity(1ull << 30, &size, &multiplier), 7u);
    EXPECT_EQ(size, 4095u);
    EXPECT_EQ(multiplier, 7u);
    EXPECT_EQ(card.card->encodeCapacity(4096, &size, nullptr), 0u);
    EXPECT_EQ(size, 1u);
    EXPECT_EQ(card.card->encodeCapacity(1ull << 30, nullptr, nullptr), 7u);
}

TEST(MMCCommands, WriteProtection)
{
    imagefiles::Folder folder;
    Card card(imageParams(folder.make("img.dat", 1 << 20)));
    EXPECT_FALSE(card.card->isWriteProtected()) << "no image and no bits";
    card.start();
    EXPECT_FALSE(card.card->isWriteProtected());
    uint32_t csd[4];
    std::copy(card.card->getCsd(), card.card->getCsd() + 4, csd);
    csd[3] |= 0x1000;
    card.card->setCsd(csd);
    EXPECT_TRUE(card.card->isWriteProtected()) << "CSD bit 12 on a writable image";

    Card absent(imageParams(folder.missing("none.dat")));
    absent.start();
    EXPECT_FALSE(absent.card->isWriteProtected());
}

TEST(MMCCommands, StatusReportClearsOnlyTheReportedErrors)
{
    imagefiles::Folder folder;
    Card card(imageParams(folder.make("img.dat", 1 << 20)));
    card.start();
    card.card->setStatusBits(0xFFFFFFFF & ~0x1E00u);
    uint32_t word = 0;
    card.card->cardStatus(&word);
    EXPECT_EQ(word, 0xFFFFE1FFu);
    EXPECT_EQ(card.card->getStatus(), 0x02805FDFu & 0xFFFFE1FFu);
}

} // namespace
