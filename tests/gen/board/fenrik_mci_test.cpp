// The card interface driven through its bus port by a test master, with the
// real MMC card on "mmc_m" working on a sparse 1 GiB image, or with a card
// stand-in that gives a chosen answer kind.
#include "gen/board/component_fenrik_mci.h"

#include "framework/component_factory.h"
#include "framework/kelvor/debug_table_records.h"
#include "gen/board/component_mmc.h"
#include "gen/board/mmc_card_tables.h"
#include "tests/gen/board/mci_rig.h"
#include "tests/gen/peripherals/peripheral_rig.h"
#include "tests/host/image_files.h"

#include "tests/host/small_file_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <unistd.h>
#include <utility>
#include <string>
#include <vector>

namespace {

using IoT_Velmora_NMS::Component__Fenrik_MCI;
using IoT_Velmora_NMS::Component__MMC;
typedef Component__Fenrik_MCI M;

constexpr uint64_t MiB = 1ull << 20;

using mcitest::MciRig;
using mcitest::StubCard;

// The little-endian word at `offset` of the image's pattern.
uint32_t patternWord(uint64_t offset)
{
    uint32_t w = 0;
    for (uint32_t i = 0; i < 4; ++i)
        w |= uint32_t(imagefiles::patternByte(offset + i)) << (8 * i);
    return w;
}

TEST(FenrikMCI, IdentificationAndStoredWidths)
{
    MciRig r;
    EXPECT_EQ(0u, r.reg(M::MCIFifoCnt)) << "no data length: the count stays 0";
    EXPECT_EQ(0u, r.reg(M::MCIFifoCnt));
    const uint32_t ids[8] = {0xA3, 0xD5, 0x09, 0x00, 0x7A, 0xC1, 0x62, 0x8E};
    for (uint32_t i = 0; i < 8; ++i)
        EXPECT_EQ(ids[i], r.reg(0xFE0 + 4 * i)) << i;
    r.write(M::MCIPower, 0x2);
    EXPECT_EQ(0x3u, r.reg(M::MCIPower)) << "power-up reads as power-on";
    r.write(M::MCIPower, 0x1);
    EXPECT_EQ(0x1u, r.reg(M::MCIPower));

    const struct {
        uint32_t offset;
        uint32_t readBack;
    } ones[] = {{M::MCIClock, 0xFFF},      {M::MCIDataLength, 0xFFFF}, {M::MCIDataCtrl, 0xFF},
                {M::MCIMask0, 0x3FFFFF}, {M::MCIMask1, 0x3FFFFF},    {M::MCIArgument, 0xFFFFFFFF},
                {M::MCIClear, 0},        {M::MCISelect, 0},          {0x84, 0}};
    for (const auto& c : ones) {
        r.write(c.offset, 0xFFFFFFFF);
        EXPECT_EQ(c.readBack, r.reg(c.offset)) << std::hex << c.offset;
    }
    r.write(M::MCIMask0, 0);
    r.write(M::MCIMask1, 0);
    r.write(M::MCIDataCtrl, 0);
    const uint32_t statusBefore = r.reg(M::MCIStatus);
    r.write(M::MCICommand, ~M::CommandEnable);
    EXPECT_EQ(0x3FFu, r.reg(M::MCICommand));
    EXPECT_EQ(statusBefore, r.reg(M::MCIStatus)) << "nothing sent";
    EXPECT_EQ(0u, r.reg(M::MCIRespCmd));
}

// Commands to the real card, in order: each one's status and responses.
TEST(FenrikMCI, CommandsAndTheirResponses)
{
    MciRig r;
    r.send(0x400); // CMD0, no response
    EXPECT_EQ(M::StatusCMDSENT, r.reg(M::MCIStatus));
    r.send(0x4C2); // CMD2, long
    EXPECT_EQ(M::StatusCMDRE, r.reg(M::MCIStatus));
    EXPECT_EQ(2u, r.reg(M::MCIRespCmd));
    EXPECT_EQ(0x02000051u, r.reg(M::MCIResponse0));
    EXPECT_EQ(0x6F726D6Du, r.reg(M::MCIResponse1));
    EXPECT_EQ(0x6301CA4Du, r.reg(M::MCIResponse2));
    EXPECT_EQ(0x00011B00u, r.reg(M::MCIResponse3));
    r.send(0x443, 0x12340000); // CMD3, short
    EXPECT_EQ(0x12340000u, r.reg(M::MCIResponse0));
    EXPECT_EQ(3u, r.reg(M::MCIRespCmd));
    EXPECT_EQ(0x00011B00u, r.reg(M::MCIResponse3)) << "a short response keeps words 1-3";
    r.send(0x4C9, 0x12340000); // CMD9, long
    EXPECT_EQ(0x4C78013Au, r.reg(M::MCIResponse0));
    EXPECT_EQ(0x13590000u, r.reg(M::MCIResponse1));
    EXPECT_EQ(0x07FF0000u, r.reg(M::MCIResponse2));
    EXPECT_EQ(0x0A400000u, r.reg(M::MCIResponse3));

    r.send(0x4CD, 0x12340000); // CMD13 asked long, answered short
    EXPECT_EQ(M::StatusCMDTO, r.reg(M::MCIStatus));
    EXPECT_EQ(9u, r.reg(M::MCIRespCmd));
    EXPECT_EQ(0x4C78013Au, r.reg(M::MCIResponse0)) << "kept";
    r.send(0x48D, 0x12340000); // bits 7:6 0b10: no response expected
    EXPECT_EQ(M::StatusCMDSENT, r.reg(M::MCIStatus));
    EXPECT_EQ(0x4C78013Au, r.reg(M::MCIResponse0));
    r.write(M::MCIClear, M::StatusCMDSENT);
    EXPECT_EQ(0u, r.reg(M::MCIStatus));
}

// The answer kinds against the response expected, on the stand-in.
TEST(FenrikMCI, AnswerKindsAgainstTheResponseExpected)
{
    const struct {
        uint32_t bits76;
        mmc_resp_t answer;
        uint32_t status;
        uint32_t response0;
        uint32_t response3;
    } cases[] = {
        {0x40, MMC_RESP_SHORT, M::StatusCMDRE, 0xA0, 0},
        {0x40, MMC_RESP_LONG, M::StatusCMDRE, 0xA0, 0},
        {0x40, MMC_RESP_NONE, M::StatusCMDTO, 0, 0},
        {0x40, MMC_RESP_ERROR, M::StatusCMDTO, 0, 0},
        {0xC0, MMC_RESP_LONG, M::StatusCMDRE, 0xA0, 0xA3},
        {0xC0, MMC_RESP_SHORT, M::StatusCMDTO, 0, 0},
        {0x00, MMC_RESP_ERROR, M::StatusCMDSENT, 0, 0},
        {0x80, MMC_RESP_LONG, M::StatusCMDSENT, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.bits76 << " answered " << c.answer);
        MciRig r(ke::Params(), "mmc.dat", true);
        r.stubCard.answer = c.answer;
        r.send(0x405 | c.bits76);
        EXPECT_EQ(1, r.stubCard.commands);
        EXPECT_EQ(c.status, r.reg(M::MCIStatus));
        EXPECT_EQ(c.response0, r.reg(M::MCIResponse0));
        EXPECT_EQ(c.response3, r.reg(M::MCIResponse3));
        EXPECT_EQ(c.status == M::StatusCMDRE ? 5u : 0u, r.reg(M::MCIRespCmd));
    }
}

TEST(FenrikMCI, ReadBlockThroughTheFifo)
{
    MciRig r;
    r.send(0x447); // CMD7, select
    r.write(M::MCIDataLength, 512);
    r.write(M::MCIDataCtrl, 0x3);
    EXPECT_EQ(0x00082040u, r.reg(M::MCIStatus)) << "R and RXE: waiting for the card";
    EXPECT_EQ(M::NoData, r.reg(M::MCIFIFO));
    EXPECT_EQ(127u, r.reg(M::MCIFifoCnt));
    EXPECT_EQ(127u, r.reg(M::MCIFifoCnt));
    r.send(0x451, 2); // CMD17, block 2 (the default card addresses by block)
    EXPECT_EQ(0x0022A040u, r.reg(M::MCIStatus)) << "R, RXHF, RXF, RDA";
    std::vector<uint32_t> words;
    for (int i = 0; i < 121; ++i)
        words.push_back(r.reg(M::MCIFIFO));
    EXPECT_EQ(0x00202040u, r.reg(M::MCIStatus)) << "7 words left: R and RDA";
    EXPECT_EQ(6u, r.reg(M::MCIFifoCnt));
    EXPECT_EQ(512u - 4 * 121, r.reg(M::MCIDataCnt));
    for (int i = 0; i < 6; ++i)
        words.push_back(r.reg(M::MCIFIFO));
    EXPECT_EQ(IoT_Velmora_NMS::mmc::DATA, r.card->getState());
    words.push_back(r.reg(M::MCIFIFO));
    EXPECT_EQ(0x00000540u, r.reg(M::MCIStatus)) << "DBE, DE, CMDRE";
    EXPECT_EQ(IoT_Velmora_NMS::mmc::TRANSFER, r.card->getState()) << "Rx_rdy ended the read";
    for (uint32_t i = 0; i < 128; ++i)
        ASSERT_EQ(patternWord(0x400 + 4 * i), words[i]) << i;
    EXPECT_EQ(M::NoData, r.reg(M::MCIFIFO));
}

TEST(FenrikMCI, ABlockOfferedBeforeTheDataPathIsEnabledIsDropped)
{
    MciRig r;
    r.send(0x447);
    r.write(M::MCIDataLength, 512);
    r.send(0x451, 0);
    r.write(M::MCIDataCtrl, 0x3);
    EXPECT_EQ(M::NoData, r.reg(M::MCIFIFO));
    EXPECT_EQ(0x00082040u, r.reg(M::MCIStatus));
}

TEST(FenrikMCI, NarrowFifoReadConsumesAWordAndWideAccessesAbort)
{
    MciRig r;
    r.send(0x447);
    r.write(M::MCIDataLength, 512);
    r.write(M::MCIDataCtrl, 0x3);
    r.send(0x451, 0);
    EXPECT_EQ((patternWord(0) >> 8) & 0xFF, r.bus->value(0x81, 1));
    EXPECT_EQ(patternWord(4), r.reg(M::MCIFIFO)) << "the byte read took word 0";
    EXPECT_EQ(2u, r.bus->write(M::MCIPower, 0x2, 2));
    EXPECT_EQ(0u, r.reg(M::MCIPower));
    EXPECT_EQ(2u, r.bus->read(0x00, 8).status);
    EXPECT_EQ(2u, r.bus->read(0x81, 2).status);
    EXPECT_EQ(0x09u, r.bus->value(0xFE8, 1));
}

TEST(FenrikMCI, StopTransmissionEndsTheBlockFirst)
{
    MciRig r;
    r.send(0x447);
    r.write(M::MCIDataLength, 0x1000);
    r.write(M::MCIDataCtrl, 0x3);
    r.send(0x452, 0); // CMD18, multiple blocks
    ASSERT_EQ(patternWord(0), r.reg(M::MCIFIFO));
    r.send(0x44C); // CMD12
    EXPECT_EQ(0u, r.reg(M::MCIStatus) & (M::StatusR | M::StatusRDA));
    EXPECT_EQ(M::NoData, r.reg(M::MCIFIFO));
    EXPECT_EQ(IoT_Velmora_NMS::mmc::TRANSFER, r.card->getState());
}

TEST(FenrikMCI, WriteBlockLandsInTheImage)
{
    MciRig r;
    r.send(0x447);
    r.write(M::MCIDataLength, 512);
    r.write(M::MCIDataCtrl, 0x1);
    r.send(0x458, 4); // CMD24, block 4
    EXPECT_EQ(M::StatusT, r.reg(M::MCIStatus) & M::StatusT);
    std::vector<uint8_t> expected;
    for (uint32_t i = 0; i < 128; ++i) {
        const uint32_t w = 0x11223344u * (i + 1);
        r.write(M::MCIFIFO, w);
        for (uint32_t b = 0; b < 4; ++b)
            expected.push_back(static_cast<uint8_t>(w >> (8 * b)));
    }
    EXPECT_EQ(M::StatusDBE | M::StatusDE | M::StatusCMDRE, r.reg(M::MCIStatus));
    EXPECT_EQ(IoT_Velmora_NMS::mmc::TRANSFER, r.card->getState()) << "Tx_done ended the write";
    r.write(M::MCIFIFO, 0x5555AAAA); // no block: ignored
    EXPECT_EQ(expected, r.fileBytes(0x800, 512));
    EXPECT_EQ(imagefiles::patternByte(0xA00), r.fileBytes(0xA00, 1)[0]) << "the next block untouched";
}

// The byte ranges of the file that hold data (the rest are holes), each
// widened to the file system's blocks.
std::vector<std::pair<uint64_t, uint64_t>> dataExtents(const std::string& path)
{
    std::vector<std::pair<uint64_t, uint64_t>> extents;
    const int fd = ::open(path.c_str(), O_RDONLY);
    off_t at = 0;
    while (fd >= 0) {
        const off_t start = ::lseek(fd, at, SEEK_DATA);
        if (start < 0)
            break;
        const off_t end = ::lseek(fd, start, SEEK_HOLE);
        extents.emplace_back(uint64_t(start), uint64_t(end));
        at = end;
    }
    if (fd >= 0)
        ::close(fd);
    return extents;
}

constexpr uint32_t blocksPerWindow = 0x200000 / 512;

// A data-path rig on the real card with the card selected, the data path
// enabled in `direction` (0x1 write, 0x3 read) for 512-byte blocks.
struct BlockRig : MciRig {
    explicit BlockRig(uint32_t direction)
    {
        send(0x447);
        write(M::MCIDataLength, 512);
        write(M::MCIDataCtrl, direction);
    }
    // The image holds data only in its patterned first MiB, and that is
    // the pattern still.
    void expectOnlyThePattern()
    {
        const std::vector<std::pair<uint64_t, uint64_t>> only = {{0, MiB}};
        EXPECT_EQ(only, dataExtents(path));
        const std::vector<uint8_t> first = fileBytes(0, MiB);
        std::size_t changed = 0;
        for (uint64_t i = 0; i < MiB; ++i)
            changed += first[i] != imagefiles::patternByte(i);
        EXPECT_EQ(0u, changed);
    }
};

// A write command's block ends with the next read command: after 200 reads
// over as many windows of the image (so the first window was unmapped long
// ago) a FIFO word goes nowhere, and the next write command's block takes
// words where its address says.
TEST(FenrikMCIBlocks, ReadCommandsEndAWriteBlock)
{
    BlockRig r(0x1);
    r.send(0x458, 0); // CMD24, block 0
    ASSERT_EQ(M::StatusT, r.reg(M::MCIStatus) & M::StatusT);
    for (uint32_t k = 1; k <= 200; ++k)
        r.send(0x451, k * blocksPerWindow); // CMD17 in window k
    EXPECT_EQ(0u, r.reg(M::MCIStatus) & M::StatusT);
    r.write(M::MCIFIFO, 0xC0FFEE11);
    r.expectOnlyThePattern();

    const uint32_t block = 300 * blocksPerWindow + 7;
    r.send(0x458, block);
    for (uint32_t i = 0; i < 128; ++i)
        r.write(M::MCIFIFO, 0xA5000000u + i);
    EXPECT_EQ(M::StatusDBE | M::StatusDE | M::StatusCMDRE, r.reg(M::MCIStatus));
    const uint64_t at = uint64_t(block) * 512;
    const uint64_t page = at & ~uint64_t(4095);
    const std::vector<std::pair<uint64_t, uint64_t>> extents = {{0, MiB}, {page, page + 4096}};
    EXPECT_EQ(extents, dataExtents(r.path));
    const std::vector<uint8_t> written = r.fileBytes(at, 512);
    for (uint32_t i = 0; i < 128; ++i)
        ASSERT_EQ(0xA5000000u + i, uint32_t(written[4 * i]) | uint32_t(written[4 * i + 1]) << 8 |
                                       uint32_t(written[4 * i + 2]) << 16 | uint32_t(written[4 * i + 3]) << 24)
            << i;
}

// On a file system with no room left (a 1 MiB tmpfs, which the image's
// patterned first MiB fills), a block written into a hole of the image is a
// failed card write: the card says why, naming the image, answers with its
// error status and offers no block, so the FIFO's words go nowhere. The run
// goes on: a multiple-block write lands its first block in the written part
// and stops at the hole, a later write there lands, and the hole still
// reads as zeros. (A store or a load through the mapping into the hole
// would end the process with SIGBUS.)
TEST(FenrikMCIBlocks, ABlockTheFileSystemHasNoRoomForIsAFailedWrite)
{
    const hosttest::SmallFileSystemRun run = hosttest::onASmallFileSystem("tmpfs", "size=1m", [](const std::string&) {
        BlockRig r(0x1);
        const uint32_t refused = 0x80000900; // ADDRESS_OUT_OF_RANGE, TRANSFER, READY_FOR_DATA
        const std::string said = "board.msd_mmc backing store (" + r.path + "): Couldn't write the block at ";
        const std::string reason = ": No space left on device\n";
        r.cardControl->messages.clear();

        const uint32_t hole = 2 * blocksPerWindow; // at 4 MiB
        r.send(0x458, hole); // CMD24
        EXPECT_EQ(refused, r.reg(M::MCIResponse0));
        EXPECT_EQ(0u, r.reg(M::MCIStatus) & (M::StatusT | M::StatusTXDA)) << "no block offered";
        for (uint32_t i = 0; i < 128; ++i)
            r.write(M::MCIFIFO, 0xA5A5A5A5);
        EXPECT_EQ(IoT_Velmora_NMS::mmc::TRANSFER, r.card->getState());
        EXPECT_EQ(std::vector<std::string>{said + "0x400000" + reason}, r.cardControl->texts());
        EXPECT_TRUE(r.cardControl->messages.empty() || r.cardControl->messages[0].severity == 0) << "a warning";

        // Two blocks from the last one of the written part: the second lies in the hole.
        r.cardControl->messages.clear();
        r.send(0x457, 2); // CMD23, two blocks
        r.write(M::MCIDataLength, 1024);
        r.write(M::MCIDataCtrl, 0x1);
        const uint32_t last = uint32_t(MiB / 512) - 1;
        r.send(0x459, last); // CMD25
        for (uint32_t i = 0; i < 256; ++i)
            r.write(M::MCIFIFO, 0x5A000000u + i);
        EXPECT_EQ(std::vector<std::string>{said + "0x100000" + reason}, r.cardControl->texts());
        EXPECT_EQ(IoT_Velmora_NMS::mmc::TRANSFER, r.card->getState());
        r.send(0x44D); // CMD13: the card status
        EXPECT_EQ(refused, r.reg(M::MCIResponse0));
        const std::vector<uint8_t> landed = r.fileBytes(uint64_t(last) * 512, 4);
        EXPECT_EQ((std::vector<uint8_t>{0x00, 0x00, 0x00, 0x5A}), landed) << "the first block landed";

        // A later write into the written part lands, and so do reads, with
        // nothing more said.
        r.cardControl->messages.clear();
        r.write(M::MCIDataLength, 512);
        r.write(M::MCIDataCtrl, 0x1);
        r.send(0x458, 8);
        EXPECT_EQ(0x00000900u, r.reg(M::MCIResponse0));
        for (uint32_t i = 0; i < 128; ++i)
            r.write(M::MCIFIFO, 0x11223344);
        EXPECT_EQ((std::vector<uint8_t>{0x44, 0x33, 0x22, 0x11}), r.fileBytes(8 * 512 + 508, 4));

        r.write(M::MCIDataCtrl, 0x3);
        r.send(0x451, hole); // CMD17
        EXPECT_EQ(0u, r.reg(M::MCIFIFO)) << "the hole reads as zeros";
        EXPECT_EQ((std::vector<std::pair<uint64_t, uint64_t>>{{0, MiB}}), dataExtents(r.path));
        EXPECT_EQ(std::vector<std::string>(), r.cardControl->texts());
        return testing::Test::HasFailure() ? 1 : 0;
    });
    if (!run.skipped.empty())
        GTEST_SKIP() << run.skipped;
    EXPECT_EQ(0, run.exitCode) << "-1: ended by a signal (SIGBUS) or still running";
}

// A read block ends with the next write command: after 200 write commands a
// FIFO read finds no block, and a FIFO word lands in the last command's
// block only. Each write command's block has its room on the file system
// (the earlier ones hold zeros); nothing else of the hole holds data.
TEST(FenrikMCIBlocks, WriteCommandsEndAReadBlock)
{
    BlockRig r(0x3);
    r.send(0x451, 1); // CMD17, block 1 (patterned)
    ASSERT_EQ(patternWord(512), r.reg(M::MCIFIFO));
    std::set<uint64_t> commanded;
    for (uint32_t k = 1; k <= 200; ++k) {
        r.send(0x458, k * blocksPerWindow); // CMD24 in window k
        commanded.insert(uint64_t(k) * blocksPerWindow * 512);
    }
    EXPECT_EQ(M::NoData, r.reg(M::MCIFIFO));
    EXPECT_EQ(0u, r.reg(M::MCIStatus) & M::StatusR);

    r.write(M::MCIFIFO, 0x11223344);
    const uint64_t at = uint64_t(200) * blocksPerWindow * 512;
    const std::vector<std::pair<uint64_t, uint64_t>> extents = dataExtents(r.path);
    ASSERT_FALSE(extents.empty());
    EXPECT_EQ((std::pair<uint64_t, uint64_t>(0, MiB)), extents[0]);
    for (const auto& extent : extents)
        for (uint64_t page = std::max(extent.first, MiB); page < extent.second; page += 4096)
            EXPECT_EQ(1u, commanded.count(page)) << "data at 0x" << std::hex << page;
    EXPECT_EQ((std::vector<uint8_t>{0x44, 0x33, 0x22, 0x11}), r.fileBytes(at, 4));
    commanded.erase(at);
    for (uint64_t block : commanded)
        ASSERT_EQ(std::vector<uint8_t>(512, 0), r.fileBytes(block, 512)) << std::hex << block;
    const std::vector<uint8_t> first = r.fileBytes(0, MiB);
    for (uint64_t i = 0; i < MiB; ++i)
        ASSERT_EQ(imagefiles::patternByte(i), first[i]) << i;
}

// Each command that takes the card out of its receiving state ends the
// open write block: a FIFO word written after it never reaches the old
// block's place in the image.
TEST(FenrikMCIBlocks, EveryBlockEndingCommandEndsAWriteBlock)
{
    const struct {
        const char* name;
        uint32_t command;
        uint32_t argument;
    } rows[] = {
        {"GO_IDLE_STATE", 0x400, 8},
        {"SEND_OP_COND", 0x441, 0},
        {"ALL_SEND_CID", 0x4C2, 0},
        {"SET_RELATIVE_ADDR", 0x443, 0x12340000},
        {"SELDESL_CARD, selecting", 0x447, 0},
        {"SELDESL_CARD, deselecting", 0x407, 0x12340000},
        {"SEND_CSD", 0x4C9, 0},
        {"SEND_CID", 0x4CA, 0},
        {"STOP_TRANSMISSION", 0x44C, 8},
        {"GO_INACTIVE_STATE", 0x40F, 0},
        {"READ_SINGLE_BLOCK", 0x451, 8},
        {"READ_MULTIPLE_BLOCK", 0x452, 8},
        {"WRITE_BLOCK", 0x458, 8},
        {"WRITE_MULTIPLE_BLOCK", 0x459, 8},
        {"SEND_SCR", 0x473, 8},
    };
    const std::vector<uint8_t> pattern = {imagefiles::patternByte(0), imagefiles::patternByte(1),
                                          imagefiles::patternByte(2), imagefiles::patternByte(3)};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        BlockRig r(0x1);
        r.send(0x458, 0); // CMD24, block 0
        ASSERT_EQ(M::StatusT, r.reg(M::MCIStatus) & M::StatusT);
        r.send(row.command, row.argument); // a new transfer starts at block 8
        r.write(M::MCIFIFO, 0xC0FFEE11);
        EXPECT_EQ(pattern, r.fileBytes(0, 4));
    }
}

// The same for a read block: once the card has left its sending state the
// FIFO finds no block.
TEST(FenrikMCIBlocks, EveryWayOutOfTheCardsSendingStateEndsAReadBlock)
{
    const struct {
        const char* name;
        std::function<void(BlockRig&)> leave;
    } rows[] = {
        {"SELDESL_CARD, deselecting", [](BlockRig& r) { r.send(0x407, 0x12340000); }},
        {"GO_INACTIVE_STATE", [](BlockRig& r) { r.send(0x40F); }},
        {"SEND_CSD", [](BlockRig& r) { r.send(0x4C9); }},
        {"GO_IDLE_STATE", [](BlockRig& r) { r.send(0x400); }},
        {"a reset of the card alone", [](BlockRig& r) { r.cardControl->port.reset(0); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        BlockRig r(0x3);
        r.send(0x452, 1); // CMD18 from block 1
        ASSERT_EQ(patternWord(512), r.reg(M::MCIFIFO));
        row.leave(r);
        EXPECT_EQ(0u, r.reg(M::MCIStatus) & (M::StatusR | M::StatusRDA));
        EXPECT_EQ(M::NoData, r.reg(M::MCIFIFO));
    }
}

// A reset of the card alone ends a write block too, and so does its end:
// the image is unmapped then, so a word written after it must go nowhere
// (in a child: on a block left open the write would fault).
TEST(FenrikMCIBlocks, TheCardsResetAndEndEndAWriteBlock)
{
    {
        BlockRig r(0x1);
        r.send(0x458, 0); // CMD24, block 0
        r.cardControl->port.reset(0);
        EXPECT_EQ(0u, r.reg(M::MCIStatus) & (M::StatusT | M::StatusTXDA));
        r.write(M::MCIFIFO, 0xC0FFEE11);
        r.expectOnlyThePattern();
    }
    EXPECT_TRUE(imagefiles::endsWithin(20, [] {
        bool ended = false;
        {
            BlockRig r(0x1);
            r.send(0x458, 0);
            r.cardControl->port.terminate();
            r.cardControl.reset();
            ended = (r.reg(M::MCIStatus) & M::StatusT) == 0;
            r.write(M::MCIFIFO, 0xC0FFEE11);
        }
        if (!ended)
            ::_exit(3);
    }));
}

// A read command during a read ends the old block (the card leaves its
// sending state) and the enabled read path takes the new block the card
// then offers.
TEST(FenrikMCIBlocks, ANewReadCommandDuringAReadTakesTheNewBlock)
{
    BlockRig r(0x3);
    r.send(0x452, 0); // CMD18 from block 0
    ASSERT_EQ(patternWord(0), r.reg(M::MCIFIFO));
    r.send(0x451, 3); // CMD17, block 3, without a stop
    EXPECT_EQ(patternWord(3 * 512), r.reg(M::MCIFIFO));
    EXPECT_EQ(patternWord(3 * 512 + 4), r.reg(M::MCIFIFO));
}

// The SD status (APP_CMD, SEND_STATUS) comes as a read block, which ends a
// write block; a plain status query in a multiple-block read leaves the
// read block as it was.
TEST(FenrikMCIBlocks, StatusQueriesAndTheSDStatusBlock)
{
    {
        BlockRig r(0x1);
        r.send(0x458, 0); // CMD24, block 0
        r.send(0x477);    // CMD55
        r.send(0x44D);    // CMD13: the SD status
        r.write(M::MCIFIFO, 0xC0FFEE11);
        r.expectOnlyThePattern();
        EXPECT_EQ(0u, r.reg(M::MCIFIFO)) << "the SD status's first word";
    }
    {
        BlockRig r(0x3);
        r.send(0x443, 0x12340000); // CMD3, RCA 0x1234
        r.send(0x447, 0x12340000); // CMD7, select
        r.send(0x452, 0);          // CMD18 from block 0
        ASSERT_EQ(patternWord(0), r.reg(M::MCIFIFO));
        r.send(0x44D, 0x12340000); // CMD13, the card status
        ASSERT_EQ(M::StatusCMDRE, r.reg(M::MCIStatus) & M::StatusCMDRE);
        EXPECT_EQ(patternWord(4), r.reg(M::MCIFIFO));
    }
}

// On the stand-in: a block offered in one direction ends the other's.
TEST(FenrikMCIBlocks, AnOfferEndsTheOtherDirectionsBlock)
{
    MciRig r(ke::Params(), "mmc.dat", true);
    r.write(M::MCIDataCtrl, 0x1);
    uint8_t target[8] = {};
    ASSERT_TRUE(r.stubCard.port.Tx(target, 8));
    const uint8_t source[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    ASSERT_TRUE(r.stubCard.port.Rx(source, 8));
    r.write(M::MCIFIFO, 0xFFFFFFFF);
    EXPECT_EQ(0u, target[0]) << "the write block ended";
    EXPECT_EQ(0, r.stubCard.writesEnded);
    ASSERT_TRUE(r.stubCard.port.Tx(target, 8));
    EXPECT_EQ(M::NoData, r.reg(M::MCIFIFO)) << "the read block ended";
    EXPECT_EQ(0, r.stubCard.readsEnded);
}

TEST(FenrikMCI, MaskedStatusDrivesEachOutputOnChangeOnly)
{
    MciRig r;
    r.send(0x400);
    EXPECT_TRUE(r.intr[0].states.empty());
    r.write(M::MCIMask0, M::StatusCMDSENT | M::StatusCMDRE);
    ASSERT_EQ(1u, r.intr[0].states.size());
    EXPECT_EQ(ke::Signal::Set, r.intr[0].level());
    r.send(0x4C2); // CMDRE replaces CMDSENT: still masked
    EXPECT_EQ(1u, r.intr[0].states.size());
    EXPECT_TRUE(r.intr[1].states.empty());
    r.write(M::MCIClear, M::StatusCMDRE);
    ASSERT_EQ(2u, r.intr[0].states.size());
    EXPECT_EQ(ke::Signal::Clear, r.intr[0].level());
}

// An output Set when the reset comes is driven Clear by it.
TEST(FenrikMCI, ResetDrivesASetOutputClear)
{
    MciRig r;
    r.write(M::MCIMask1, M::StatusCMDSENT);
    r.send(0x400);
    ASSERT_EQ(ke::Signal::Set, r.intr[1].level());
    r.control->port.reset(0);
    EXPECT_EQ(ke::Signal::Clear, r.intr[1].level());
    EXPECT_EQ(0u, r.reg(M::MCIStatus));
    EXPECT_EQ(0u, r.reg(M::MCIMask1));
    const std::size_t driven = r.intr[1].states.size();
    r.control->port.reset(0);
    EXPECT_EQ(driven, r.intr[1].states.size()) << "Clear already: nothing driven";
}

TEST(FenrikMCI, FifoDepthIsClampedAndSetsTheThresholds)
{
    const struct {
        const char* given;
        int32_t depth;
    } cases[] = {{"8", 16}, {"1000", 512}, {"64", 64}};
    for (const auto& c : cases) {
        ke::Params p;
        p["fenrik_fifo_depth"] = c.given;
        MciRig r(p);
        EXPECT_EQ(c.depth, r.mci->fifoDepth) << c.given;
        EXPECT_EQ(c.depth, r.mci->fullThreshold) << c.given;
        EXPECT_EQ(c.depth >> 1, r.mci->halfThreshold) << c.given;
    }
}

// With a depth of 512 a 512-byte block (128 words) is below both
// thresholds.
TEST(FenrikMCI, DeepFifoShowsOnlyDataAvailable)
{
    ke::Params p;
    p["fenrik_fifo_depth"] = "512";
    MciRig r(p);
    r.send(0x447);
    r.write(M::MCIDataLength, 512);
    r.write(M::MCIDataCtrl, 0x3);
    r.send(0x451, 0);
    EXPECT_EQ(0x00202040u, r.reg(M::MCIStatus));
}

TEST(FenrikMCI, NoImageTimesOutWithTheCardsWarning)
{
    MciRig r(ke::Params(), nullptr);
    r.cardControl->messages.clear();
    r.send(0x4C2);
    EXPECT_EQ(M::StatusCMDTO, r.reg(M::MCIStatus));
    EXPECT_EQ(0u, r.reg(M::MCIResponse0));
    EXPECT_FALSE(r.cardControl->messages.empty()) << "the card warns";
    EXPECT_TRUE(r.control->messages.empty()) << "the interface says nothing";
}

TEST(FenrikMCI, DebugViewListsTheRegistersThenETFR)
{
    MciRig r;
    ke::DebugTableRecords records;
    r.mci->makeDebugTableRecords(records);
    ASSERT_EQ(30u, records.registers.size());
    EXPECT_STREQ("MCIPower", records.registers[0].name);
    EXPECT_STREQ("MCIFIFO", records.registers[19].name);
    EXPECT_STREQ("MCIVarnexID3", records.registers[27].name);
    EXPECT_STREQ("ETFR", records.registers[28].name);
    EXPECT_EQ(0x10000017u, r.mci->parameterIdFromName("fenrik_fifo_depth"));
}

// Blocks the card offers with a length that is not a multiple of 4, or
// without a buffer: nothing past the length is read or written, and a
// block without a buffer counts its words, reads 0xDEADDEAD and drops
// writes.
TEST(FenrikMCI, ShortAndNullBlocks)
{
    MciRig r(ke::Params(), "mmc.dat", true);
    r.write(M::MCIDataLength, 6);
    r.write(M::MCIDataCtrl, 0x3);
    const uint8_t source[8] = {1, 2, 3, 4, 5, 6, 0xEE, 0xEE};
    ASSERT_TRUE(r.stubCard.port.Rx(source, 6));
    EXPECT_EQ(0x04030201u, r.reg(M::MCIFIFO));
    EXPECT_EQ(0x00000605u, r.reg(M::MCIFIFO)) << "the bytes past the block read 0";
    EXPECT_EQ(1, r.stubCard.readsEnded);

    r.write(M::MCIDataCtrl, 0x3);
    ASSERT_TRUE(r.stubCard.port.Rx(nullptr, 8));
    EXPECT_EQ(M::NoData, r.reg(M::MCIFIFO));
    EXPECT_EQ(1, r.stubCard.readsEnded) << "one word of it left";
    EXPECT_EQ(M::NoData, r.reg(M::MCIFIFO));
    EXPECT_EQ(2, r.stubCard.readsEnded) << "the null block's two words counted";

    r.write(M::MCIDataCtrl, 0x1);
    uint8_t target[8] = {0, 0, 0, 0, 0, 0, 0x77, 0x77};
    ASSERT_TRUE(r.stubCard.port.Tx(target, 6));
    r.write(M::MCIFIFO, 0x44332211);
    r.write(M::MCIFIFO, 0x88776655);
    EXPECT_EQ(1, r.stubCard.writesEnded);
    const uint8_t expected[8] = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x77};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(expected[i], target[i]) << i;

    ASSERT_TRUE(r.stubCard.port.Tx(nullptr, 8));
    r.write(M::MCIFIFO, 1);
    r.write(M::MCIFIFO, 2);
    EXPECT_EQ(2, r.stubCard.writesEnded) << "the null block's writes dropped, counted";
}

} // namespace
