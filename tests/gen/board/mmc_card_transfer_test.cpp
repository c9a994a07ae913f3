// The card's block transfers with fast access: reads offered through Rx
// from inside the calls that cause them, writes landing in the image file
// through Tx, the end of the card, misaligned addresses and wrong states.
#include "tests/gen/board/mmc_card_fixture.h"

#include "gen/board/mmc_card_tables.h"
#include "host/mapped_file.h"
#include "tests/host/bounded_child.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sys/resource.h>
#include <unistd.h>

namespace {

using namespace mmctest;
using namespace IoT_Velmora_NMS::mmc;
using imagefiles::patternByte;

// Drives reads and writes through a started and selected card and compares the blocks offered, the
// image file, the state and the status reports. A read or write command offers its first block
// through Rx or Tx before it returns, and the interface's Rx_rdy or Tx_done then either brings the
// next block or ends the transfer. Since those answers may come from inside the offer itself, a
// transfer of several blocks can nest one call per block. The remaining tests cover the ways a
// transfer is refused, cut short or fails, and the notice the interface gets when it ends.
constexpr uint64_t MiB = 1 << 20;

// Gives the bytes that an untouched image holds at this offset. The value depends on the position
// in the file, so a block read from the wrong place can be told from the right one.
std::vector<uint8_t> pattern(uint64_t offset, std::size_t length)
{
    std::vector<uint8_t> bytes(length);
    for (std::size_t i = 0; i < length; ++i)
        bytes[i] = patternByte(offset + i);
    return bytes;
}

// A card with a patterned image of `size` bytes, started and selected
// (TRANSFER, RCA 0).
struct SelectedCard {
    // The members are built in the order of their declaration, folder, path, card, and each needs
    // the one before it. On the way out the card terminates while its image still exists. The
    // messages of start and selection are dropped, so a test sees only what it causes itself.
    SelectedCard(const char* cardType, uint64_t size = MiB, uint32_t diagnostics = 0)
        : path(folder.make("img.dat", size, size)), card(params(path, cardType, diagnostics))
    {
        card.start();
        card.host.cmd(7, 0);
        card.takeMessages();
    }
    static ke::Params params(const std::string& path, const char* cardType, uint32_t diagnostics)
    {
        ke::Params p = imageParams(path, cardType);
        p["diagnostics"] = std::to_string(diagnostics);
        return p;
    }

    imagefiles::Folder folder;
    std::string path;
    Card card;
};

TEST(MMCTransfer, SingleReadIsOfferedInsideTheCommand)
{
    SelectedCard s("SD");
    ASSERT_EQ(s.card.card->getState(), TRANSFER);
    // With answerRx left false the block stays outstanding, which lets the test look at the DATA
    // state. The response still shows the state in which the command arrived: 0x900 is TRANSFER, 4
    // << 9, with the ready bit 0x100.
    EXPECT_EQ(s.card.host.cmd(17, 0x200), MMC_RESP_SHORT);
    EXPECT_EQ(s.card.word0(), 0x00000900u);
    ASSERT_EQ(s.card.host.rx.size(), 1u);
    EXPECT_EQ(s.card.host.rx[0].depth, 1) << "from inside cmd";
    EXPECT_EQ(s.card.host.rx[0].length, 512u);
    EXPECT_EQ(s.card.host.rx[0].bytes, pattern(0x200, 512));
    EXPECT_EQ(s.card.card->getState(), DATA);
    s.card.host.rxReady();
    EXPECT_EQ(s.card.card->getState(), TRANSFER);
    EXPECT_EQ(s.card.host.rx.size(), 1u) << "no further block";
    s.card.host.cmd(13, 0);
    EXPECT_EQ(s.card.word0(), 0x00000900u);
    EXPECT_TRUE(s.card.takeMessages().empty());
}

TEST(MMCTransfer, SectorAddressingMultipliesByTheBlockLength)
{
    SelectedCard s("SDHC");
    s.card.host.answerRx = true;
    // The argument is a sector number here: 3 * 512 = 0x600. On the byte-addressed SD card above,
    // 0x200 was used as it stood.
    EXPECT_EQ(s.card.host.cmd(17, 3), MMC_RESP_SHORT);
    ASSERT_EQ(s.card.host.rx.size(), 1u);
    EXPECT_EQ(s.card.host.rx[0].bytes, pattern(0x600, 512));
}

TEST(MMCTransfer, MultipleReadMovesBlockCountPlusOneBlocks)
{
    SelectedCard s("SDHC");
    s.card.host.answerRx = true;
    EXPECT_EQ(s.card.host.cmd(18, 0), MMC_RESP_SHORT);
    // The block count is 128 after reset, and the card moves one block more than it says. All of
    // them are offered before cmd returns.
    ASSERT_EQ(s.card.host.rx.size(), 129u);
    for (std::size_t i = 0; i < s.card.host.rx.size(); ++i) {
        EXPECT_EQ(s.card.host.rx[i].bytes, pattern(i * 512, 512)) << i;
        // The first block comes at depth 1, inside cmd. Its Rx_rdy runs at depth 2 and offers the
        // second block there, and so on to depth 129, so the stack grows with the number of
        // blocks.
        EXPECT_EQ(s.card.host.rx[i].depth, static_cast<int>(i) + 1) << "each inside the Rx_rdy before";
    }
    EXPECT_EQ(s.card.card->getState(), TRANSFER);
}

TEST(MMCTransfer, ReachingTheEndOfTheCardEndsTheRead)
{
    SelectedCard s("SD", MiB, 1);
    // The read starts at 0xFFC00, so its blocks begin at 0xFFC00 and 0xFFE00 and the third would
    // begin at 0x100000, the end of the card. The count alone would have allowed 129 blocks.
    EXPECT_EQ(s.card.host.cmd(18, MiB - 1024), MMC_RESP_SHORT);
    s.card.host.rxReady();
    EXPECT_EQ(s.card.host.rx.size(), 2u);
    // Reaching the last byte is no error in itself. The end is noticed only when the next Rx_rdy
    // asks for a block beyond it.
    EXPECT_EQ(s.card.takeMessages(), std::vector<Message>{});
    s.card.host.rxReady();
    EXPECT_EQ(s.card.host.rx.size(), 2u);
    EXPECT_EQ(s.card.card->getState(), TRANSFER);
    EXPECT_EQ(s.card.card->getTransferMode(), IDLE_MODE);
    EXPECT_EQ(s.card.takeMessages(),
              (std::vector<Message>{{"board.msd_mmc: 0x200 (512)-byte block read starting at 0x0000000000100000 will "
                                     "end beyond the end of the card at 0x100000\n",
                                     0},
                                    {"board.msd_mmc: block_offset 0x100000 has hit end of buffer; forcing state back "
                                     "from DATA -> TRANSFER",
                                     1}}));
    s.card.host.cmd(13, 0);
    // The command was answered long before the end was reached, so the out-of-range bit, bit 31,
    // waits for the next status report.
    EXPECT_EQ(s.card.word0(), 0x80000900u);
}

TEST(MMCTransfer, AddressErrorsAndWrongStates)
{
    // An error that the command's own response reports is cleared by it, so the following status
    // is a plain 0x900. A command refused for its state writes no response, and its
    // illegal-command bit, bit 22, is still there in the status after it.
    struct Case {
        const char* what;
        const char* cardType;
        bool deselect; // back to IDLE first
        uint32_t number;
        uint32_t argument;
        mmc_resp_t answer;
        // The type is wider than a response word, so -1 cannot be confused with a status such as
        // 0x80000900.
        int64_t word0; // -1: not written
        uint32_t state;
        std::vector<Message> messages;
        uint32_t nextStatus;
    } cases[] = {
        {"misaligned on SD", "SD", false, 17, 0x100, MMC_RESP_SHORT, 0x40000900, TRANSFER,
         {{"board.msd_mmc: requested device address 0000000000000100 is not aligned to a 512-byte boundary\n", 0}},
         0x00000900},
        {"beyond the card", "SD", false, 24, 0x100000, MMC_RESP_SHORT, 0x80000900, TRANSFER,
         {{"board.msd_mmc: 0x200 (512)-byte block read starting at 0x0000000000100000 will end beyond the end of "
           "the card at 0x100000\n",
           0}},
         0x00000900},
        {"read in IDLE", "SDHC", true, 17, 0, MMC_RESP_NONE, -1, IDLE,
         {{"board.msd_mmc: Command MMC_READ_SINGLE_BLOCK attempted to transition from IDLE to DATA when it was "
           "expecting to be in TRANSFER this has been blocked\n",
           0}},
         0x00400100},
        {"write in IDLE", "SDHC", true, 24, 0, MMC_RESP_ERROR, -1, IDLE,
         {{"board.msd_mmc: Command MMC_WRITE_BLOCK attempted to transition from IDLE to RECEIVE when it was "
           "expecting to be in TRANSFER this has been blocked\n",
           0}},
         0x00400100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SelectedCard s(c.cardType);
        if (c.deselect)
            s.card.host.cmd(0, 0);
        // Selecting the card may already have written a response, so the filler is put back.
        // Finding it unchanged afterwards shows that the command wrote nothing.
        std::fill(std::begin(s.card.host.response), std::end(s.card.host.response), 0xDEADBEEF);
        EXPECT_EQ(s.card.host.cmd(c.number, c.argument), c.answer);
        EXPECT_EQ(s.card.word0(), c.word0 < 0 ? 0xDEADBEEF : static_cast<uint32_t>(c.word0));
        EXPECT_EQ(s.card.card->getState(), c.state);
        EXPECT_TRUE(s.card.host.rx.empty());
        EXPECT_TRUE(s.card.host.tx.empty());
        EXPECT_EQ(s.card.takeMessages(), c.messages);
        s.card.host.cmd(13, 0);
        EXPECT_EQ(s.card.word0(), c.nextStatus);
    }
}

TEST(MMCTransfer, WriteLandsInTheImageFileAtOnce)
{
    SelectedCard s("SD");
    EXPECT_EQ(s.card.host.cmd(24, 0x400), MMC_RESP_SHORT);
    EXPECT_EQ(s.card.word0(), 0x00000900u);
    // The peer fills the buffer during the offer and does not answer, so the card stays in RECEIVE
    // until txDone below.
    ASSERT_EQ(s.card.host.tx.size(), 1u);
    EXPECT_EQ(s.card.host.tx[0].depth, 1) << "from inside cmd";
    EXPECT_EQ(s.card.host.tx[0].length, 512u);
    EXPECT_EQ(s.card.card->getState(), RECEIVE);
    std::vector<uint8_t> written(512);
    // The peer writes bytes counting up from 0x40, which wrap to 0 at index 192 and so repeat
    // after 256.
    for (uint32_t i = 0; i < 512; ++i)
        written[i] = static_cast<uint8_t>(0x40 + i);
    // The buffer offered through Tx is the image itself, not a copy that Tx_done would write back.
    // What the interface puts there is in the file at once.
    EXPECT_EQ(imagefiles::readBytes(s.path, 0x400, 512), written) << "in the file before Tx_done";
    EXPECT_EQ(imagefiles::readBytes(s.path, 0x200, 512), pattern(0x200, 512)) << "its neighbours untouched";
    EXPECT_EQ(imagefiles::readBytes(s.path, 0x600, 512), pattern(0x600, 512));
    s.card.host.txDone();
    EXPECT_EQ(s.card.card->getState(), TRANSFER);
    EXPECT_EQ(s.card.host.tx.size(), 1u);
}

TEST(MMCTransfer, MultipleWriteOffersEachNextBlockInsideTxDone)
{
    SelectedCard s("SDHC");
    s.card.host.cmd(23, 2); // block count 1: two blocks
    s.card.host.answerTx = true;
    EXPECT_EQ(s.card.host.cmd(25, 4), MMC_RESP_SHORT);
    // The peer raises its first byte by one for each block. Sector 4 at 0x800 therefore begins
    // with 0x40 and sector 5 at 0xA00 with 0x41, while sector 6 at 0xC00 keeps its pattern.
    ASSERT_EQ(s.card.host.tx.size(), 2u);
    EXPECT_EQ(s.card.host.tx[1].depth, 2) << "inside the first Tx_done";
    EXPECT_EQ(s.card.card->getState(), TRANSFER);
    EXPECT_EQ(imagefiles::readBytes(s.path, 0x800, 1)[0], 0x40);
    EXPECT_EQ(imagefiles::readBytes(s.path, 0xA00, 1)[0], 0x41);
    EXPECT_EQ(imagefiles::readBytes(s.path, 0xC00, 512), pattern(0xC00, 512));
}

TEST(MMCTransfer, ReadyAndDoneWithoutATransferChangeNothing)
{
    SelectedCard s("SDHC");
    // Nothing is outstanding after the selection, so neither call may offer a block or move the
    // state.
    s.card.host.rxReady();
    s.card.host.txDone();
    EXPECT_EQ(s.card.card->getState(), TRANSFER);
    EXPECT_TRUE(s.card.host.rx.empty());
    EXPECT_TRUE(s.card.host.tx.empty());
    // A read block's Tx_done and a write block's Rx_rdy are ignored too.
    s.card.host.cmd(17, 0);
    // Each answer counts only in its own direction. The read stays in DATA until rxReady, and the
    // write that follows stays in RECEIVE although rxReady is called again.
    s.card.host.txDone();
    EXPECT_EQ(s.card.card->getState(), DATA);
    s.card.host.rxReady();
    s.card.host.cmd(24, 0);
    s.card.host.rxReady();
    EXPECT_EQ(s.card.card->getState(), RECEIVE);
}

// The card tells the interface once whenever it leaves DATA or RECEIVE,
// whatever takes it out, and never while it stays or holds no transfer.
TEST(MMCTransfer, EveryWayOutOfATransferEndsTheInterfacesBlock)
{
    // The names are from the card's side: Receiving is a write in progress and Sending a read.
    // With Idle no transfer is begun and the card stays in TRANSFER.
    enum Start { Receiving, Sending, Idle };
    const struct {
        const char* what;
        Start start;
        std::function<void(Card&)> act;
        // The exact number of Xfer_end calls, so a doubled notice fails as well as a missing one.
        int ends;
    } cases[] = {
        {"GO_IDLE_STATE", Receiving, [](Card& c) { c.host.cmd(0, 0); }, 1},
        {"SEND_OP_COND", Receiving, [](Card& c) { c.host.cmd(1, 0); }, 1},
        {"ALL_SEND_CID", Receiving, [](Card& c) { c.host.cmd(2, 0); }, 1},
        {"SET_RELATIVE_ADDR", Receiving, [](Card& c) { c.host.cmd(3, 0x12340000); }, 1},
        {"SELDESL_CARD, selecting", Receiving, [](Card& c) { c.host.cmd(7, 0); }, 1},
        {"SELDESL_CARD, deselecting", Receiving, [](Card& c) { c.host.cmd(7, 0x12340000); }, 1},
        {"SEND_CSD", Receiving, [](Card& c) { c.host.cmd(9, 0); }, 1},
        {"SEND_CID", Receiving, [](Card& c) { c.host.cmd(10, 0); }, 1},
        {"STOP_TRANSMISSION", Receiving, [](Card& c) { c.host.cmd(12, 0); }, 1},
        {"GO_INACTIVE_STATE", Receiving, [](Card& c) { c.host.cmd(15, 0); }, 1},
        {"READ_SINGLE_BLOCK", Receiving, [](Card& c) { c.host.cmd(17, 1); }, 1},
        {"WRITE_BLOCK", Receiving, [](Card& c) { c.host.cmd(24, 1); }, 1},
        {"the SCR after APP_CMD", Receiving, [](Card& c) {
             // APP_CMD alone leaves the transfer running, as its own row below shows, so the one
             // end counted here comes from command 51.
             c.host.cmd(55, 0);
             c.host.cmd(51, 0);
         }, 1},
        {"the last block's Tx_done", Receiving, [](Card& c) { c.host.txDone(); }, 1},
        {"a reset", Receiving, [](Card& c) { c.env.port.reset(0); }, 1},
        {"terminate", Receiving, [](Card& c) { c.terminate(); }, 1},
        {"SEND_STATUS", Receiving, [](Card& c) { c.host.cmd(13, 0); }, 0},
        {"SET_BLOCKLEN", Receiving, [](Card& c) { c.host.cmd(16, 512); }, 0},
        {"SET_BLOCK_COUNT", Receiving, [](Card& c) { c.host.cmd(23, 4); }, 0},
        {"APP_CMD", Receiving, [](Card& c) { c.host.cmd(55, 0); }, 0},
        {"the last block's Rx_rdy", Sending, [](Card& c) { c.host.rxReady(); }, 1},
        {"SELDESL_CARD while sending", Sending, [](Card& c) { c.host.cmd(7, 0x12340000); }, 1},
        {"GO_INACTIVE_STATE while sending", Sending, [](Card& c) { c.host.cmd(15, 0); }, 1},
        {"a reset while sending", Sending, [](Card& c) { c.env.port.reset(0); }, 1},
        {"READ_SINGLE_BLOCK again", Sending, [](Card& c) { c.host.cmd(17, 2); }, 1},
        {"SELDESL_CARD with no transfer", Idle, [](Card& c) { c.host.cmd(7, 0x12340000); }, 0},
        {"GO_IDLE_STATE with no transfer", Idle, [](Card& c) { c.host.cmd(0, 0); }, 0},
        {"a reset with no transfer", Idle, [](Card& c) { c.env.port.reset(0); }, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh card for each row keeps the counts apart. Its relative address is 0, so command
        // 7 with 0 selects it and with 0x12340000 deselects it.
        SelectedCard s("SDHC");
        if (c.start != Idle) {
            ASSERT_EQ(s.card.host.cmd(c.start == Receiving ? 24 : 17, 0), MMC_RESP_SHORT);
        }
        // Selecting the card and beginning a block must not count as an end, or the number checked
        // below would mean nothing.
        ASSERT_EQ(s.card.host.transfersEnded, 0);
        c.act(s.card);
        EXPECT_EQ(s.card.host.transfersEnded, c.ends);
    }
}

TEST(MMCTransfer, DiagnosticsTraceAReadAndADump)
{
    // Level 4 brings both the trace of each step and a dump of the block.
    SelectedCard s("SDHC", MiB, 4);
    s.card.host.answerRx = true;
    s.card.host.cmd(17, 0);
    const std::vector<Message> messages = s.card.takeMessages();
    const std::string dumpHead = "(dump at device offset 0000000000000000)\n0000000000000000:";
    bool dumped = false;
    for (const Message& m : messages)
        dumped = dumped || m.text.compare(0, dumpHead.size(), dumpHead) == 0;
    // Only the head of the dump is compared, up to the offset of its first row, so the layout of
    // the bytes after it is left open.
    EXPECT_TRUE(dumped);
    EXPECT_NE(std::find(messages.begin(), messages.end(),
                        Message{"advance-read-state: multiple_blocks=0 block_offset=0x00000000, calling Rx() now\n", 1}),
              messages.end());
}

// The null-block mend: when the image file cannot map a block, the card
// prints the file's error and ends the transfer as for a block beyond the
// card; nothing is offered. The mapping is made to fail by a cap on the
// child's address space.
TEST(MMCTransfer, ABlockTheImageCannotGiveEndsTheTransfer)
{
    // The image has room for windows at 4 and 6 MiB, so both addresses are inside the card and
    // only the mapping can fail.
    imagefiles::Folder folder;
    const std::string path = folder.make("img.dat", 8 * MiB, 8 * MiB);
    std::fflush(stdout);
    // Assertions inside the child would not reach this process, so each check there leaves with a
    // number of its own: 90 and 91 for the preparations, 1 to 5 for the card.
    const int exitCode = hosttest::exitCodeOfABoundedChild([&path] {
        // The name is relative so that the error text is the same wherever the folder lies. The
        // card may be built before the change of folder, since the image is opened only in start.
        Card card(imageParams("img.dat"));
        if (::chdir(path.substr(0, path.rfind('/')).c_str()) != 0)
            ::_exit(90);
        card.start();
        card.host.cmd(7, 0);
        card.takeMessages();
        card.host.answerRx = true;
        // Room for small allocations, none for a 2 MiB window.
        std::ifstream status("/proc/self/status");
        std::string line;
        unsigned long long kib = 0;
        while (std::getline(status, line))
            if (line.compare(0, 7, "VmSize:") == 0)
                kib = std::stoull(line.substr(7));
        // VmSize is given in KiB, so 1024 more leaves 1 MiB of room, half of one window. At 123456
        // KiB in use, for example, the cap is 124480 * 1024 bytes. It has to be set after start,
        // which needs its own mappings.
        const rlim_t cap = static_cast<rlim_t>((kib + 1024) * 1024);
        const struct rlimit limit = {cap, cap};
        if (::setrlimit(RLIMIT_AS, &limit) != 0)
            ::_exit(91);
        // The read's and the write's own status reports show the error.
        const mmc_resp_t read = card.host.cmd(17, 0x2000); // sector 0x2000: the window at 4 MiB
        // The next command writes into the same response words, so the status is kept before the
        // write is sent.
        const uint32_t readStatus = card.word0();
        // This write is accepted only because the failed read has already brought the card back to
        // TRANSFER.
        const mmc_resp_t write = card.host.cmd(24, 0x3000); // the window at 6 MiB
        const uint32_t writeStatus = card.word0();
        const std::vector<Message> messages = card.takeMessages();
        const struct rlimit open = {RLIM_INFINITY, RLIM_INFINITY};
        ::setrlimit(RLIMIT_AS, &open);
        if (read != MMC_RESP_SHORT || write != MMC_RESP_SHORT)
            ::_exit(1);
        if (!card.host.rx.empty() || !card.host.tx.empty())
            ::_exit(2);
        // One message is expected from each command. The comparison covers 50 characters, which
        // ends just before the digits of the offset.
        if (messages.size() != 2 || messages[0].severity != 0 ||
            messages[0].text.compare(0, 50, "board.msd_mmc backing store (img.dat): map (off=0x") != 0) {
            for (const Message& m : messages)
                std::fprintf(stderr, "%d %s", m.severity, m.text.c_str());
            ::_exit(3);
        }
        if (card.card->getState() != TRANSFER || card.card->getTransferMode() != IDLE_MODE)
            ::_exit(4);
        if (readStatus != (ADDRESS_OUT_OF_RANGE | 0x900) || writeStatus != (ADDRESS_OUT_OF_RANGE | 0x900))
            ::_exit(5);
    });
    EXPECT_EQ(exitCode, 0) << "-1: ended by a signal or still running after 20 s";
}

} // namespace
