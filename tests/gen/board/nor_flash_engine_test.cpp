// The flash's command interpreter against a paged array that records the
// routing calls, as the memory slave would see them.

#include "gen/board/nor_flash_engine.h"

#include "components/board/flash_loader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace IoT_Velmora_NMS {
namespace {

class FakeArray : public NorFlashHost {
public:
    static constexpr uint64_t page = 0x1000;

    void setFillPattern(uint32_t w0, uint32_t w1) override
    {
        fill0 = w0;
        fill1 = w1;
    }
    void setAccess(uint64_t base, uint64_t top, pv::accessType type, pv::accessMode mode) override
    {
        if (type == pv::ACCESSTYPE_READ)
            for (uint64_t a = base; a < top; a += 0x40000)
                readDevice[a >> 18] = mode == pv::ACCESSMODE_DEVICE;
        ++accessCalls;
    }
    const uint8_t* getReadStorage(uint64_t address, uint64_t* end) override { return pageAt(address, end); }
    uint8_t* getWriteStorage(uint64_t address, uint64_t* end) override { return pageAt(address, end); }
    void revokeDecisions() override { ++revokes; }
    void message(Severity severity, const std::string& text) override
    {
        messages.push_back(text);
        severities.push_back(severity);
    }

    uint8_t* pageAt(uint64_t address, uint64_t* end)
    {
        std::unique_ptr<uint8_t[]>& p = pages[address / page];
        if (!p) {
            p.reset(new uint8_t[page]);
            for (uint64_t i = 0; i < page; i += 8) {
                std::memcpy(&p[i], &fill0, 4);
                std::memcpy(&p[i + 4], &fill1, 4);
            }
        }
        *end = (address / page + 1) * page;
        return &p[address % page];
    }
    uint8_t byteAt(uint64_t address)
    {
        uint64_t end;
        return *pageAt(address, &end);
    }
    bool said(const std::string& text) const
    {
        for (const std::string& m : messages)
            if (m == text)
                return true;
        return false;
    }

    uint32_t fill0 = 0, fill1 = 0;
    std::map<uint64_t, std::unique_ptr<uint8_t[]>> pages;
    std::map<uint64_t, bool> readDevice;
    std::vector<std::string> messages;
    std::vector<Severity> severities;
    int accessCalls = 0;
    int revokes = 0;
};

class NorFlashTest : public ::testing::Test {
protected:
    void start(NorFlashSettings s = NorFlashSettings())
    {
        engine.reset(new NorFlashEngine(array, s));
        engine->init();
    }
    uint32_t rd(uint64_t address, uint32_t width = 4)
    {
        uint64_t v = 0;
        EXPECT_TRUE(engine->read(address, width, v));
        return uint32_t(v);
    }
    void wr(uint64_t address, uint32_t value, uint32_t width = 4) { EXPECT_TRUE(engine->write(address, width, value)); }

    FakeArray array;
    std::unique_ptr<NorFlashEngine> engine;
};

TEST_F(NorFlashTest, ReadModesFollowTheEditState)
{
    start();
    EXPECT_EQ(rd(0), 0xe7ff0010u);
    EXPECT_EQ(rd(4), 0xe800e800u);
    struct Case {
        uint32_t command;
        uint64_t address;
        uint32_t expected;
    };
    const Case cases[] = {
        {0x00900090, 0x0, 0x00890089}, {0x00900090, 0x4, 0x00180018}, {0x00900090, 0x8, 0x00000000},
        {0x00980098, 0x40, 0x00510051}, {0x00700070, 0x0, 0x00800080}, {0x00FF00FF, 0x0, 0xe7ff0010},
        {0x00100010, 0x0, 0xdeaddead}, {0x00200020, 0x0, 0xdeaddead}, {0x00400040, 0x0, 0xdeaddead},
        {0x00500050, 0x0, 0xdeaddead}, {0x00600060, 0x0, 0xdeaddead},
    };
    for (const Case& c : cases) {
        engine->init();
        wr(0x100, c.command);
        EXPECT_EQ(rd(c.address), c.expected) << std::hex << c.command << " at " << c.address;
    }
    engine->init();
    wr(0x100, 0x00500050);
    EXPECT_EQ(rd(0x1, 1), 0xadu);
    EXPECT_EQ(rd(0x2, 2), 0xdeadu);
}

TEST_F(NorFlashTest, IdentifierWordTwoIsTheLockStateInBothHalves)
{
    NorFlashSettings s;
    s.model_blocklock = true;
    s.size = 0x80000;
    start(s);
    wr(0x40000, 0x00600060);
    wr(0x40000, 0x00D000D0); // unlock block 1
    wr(0x0, 0x00900090);
    EXPECT_EQ(rd(0x8), 0x00010001u);
    wr(0x40000, 0x00900090);
    EXPECT_EQ(rd(0x40008), 0u);
}

TEST_F(NorFlashTest, QueryEntriesFollowTheSize)
{
    struct Case {
        uint64_t size;
        uint8_t bytes[5];
    };
    const Case cases[] = {
        {0x40000, {0x11, 0x00, 0x00, 0x00, 0x02}},
        {0x4000000, {0x19, 0xFF, 0x00, 0x00, 0x02}},
        {0x100000000, {0x1F, 0xFF, 0x3F, 0x00, 0x02}},
        {0xC0000, {0x12, 0x02, 0x00, 0x00, 0x02}}, // not a power of two: rounded down
    };
    for (const Case& c : cases) {
        NorFlashSettings s;
        s.size = c.size;
        start(s);
        const uint8_t* q = engine->queryTable();
        const uint8_t got[5] = {q[0x27], q[0x2d], q[0x2e], q[0x2f], q[0x30]};
        EXPECT_EQ(0, std::memcmp(got, c.bytes, 5)) << std::hex << c.size;
        wr(0, 0x00980098);
        EXPECT_EQ(rd(0x27 * 4), uint32_t(c.bytes[0]) * 0x10001u);
    }
}

TEST_F(NorFlashTest, ReadStatusLogicRoutesOtherBlocks)
{
    for (bool logic : {false, true}) {
        NorFlashSettings s;
        s.size = 0x80000;
        s.enable_read_status_logic = logic;
        start(s);
        wr(0, 0x00700070);
        EXPECT_EQ(engine->remapPort(true), logic ? 1u : 0u);
        EXPECT_EQ(engine->remapPort(false), 0u);
        // The other block stays in memory mode at the slave: only the
        // mapper's answer decides whether the status is seen there.
        EXPECT_FALSE(array.readDevice[1]);
        const int revokes = array.revokes;
        wr(0x100, 0x00FF00FF);
        EXPECT_EQ(engine->remapPort(true), 0u);
        EXPECT_EQ(array.revokes, logic ? revokes + 1 : revokes);
    }
}

TEST_F(NorFlashTest, ArrayReadSwitchesTheBlockBackToMemory)
{
    start();
    EXPECT_FALSE(array.readDevice[0]);
    wr(0, 0x00700070);
    EXPECT_TRUE(array.readDevice[0]);
    wr(0, 0x00FF00FF);
    EXPECT_TRUE(array.readDevice[0]);
    rd(0);
    EXPECT_FALSE(array.readDevice[0]);
}

TEST_F(NorFlashTest, EraseOnlyAtTheBlockStartThenConfirmReadsStatus)
{
    start();
    ASSERT_TRUE(engine->debugWrite(0x10, 4, 0x12345678));
    wr(8, 0x00200020);
    wr(8, 0x00D000D0);
    EXPECT_EQ(rd(0), 0x00800080u);
    wr(0, 0x00FF00FF);
    EXPECT_EQ(rd(0x10), 0x12345678u);
    wr(0, 0x00200020);
    wr(0, 0x00D000D0);
    EXPECT_EQ(rd(0x3fffc), 0x00800080u);
    wr(0, 0x00FF00FF);
    EXPECT_EQ(rd(0x10), 0xffffffffu);
    EXPECT_EQ(rd(0x3fffc), 0xffffffffu);
}

TEST_F(NorFlashTest, ProgramOverwritesOrAnds)
{
    for (bool unphysical : {true, false}) {
        NorFlashSettings s;
        s.unphysical_writes = unphysical;
        s.diagnostics = 3;
        start(s);
        engine->debugWrite(0x20, 1, 0x0f);
        wr(0x20, 0x40, 1);
        wr(0x20, 0x12, 1);
        EXPECT_EQ(engine->editState(), 0x00d000d0u);
        EXPECT_EQ(array.byteAt(0x20), unphysical ? 0x12 : 0x02);
        EXPECT_TRUE(array.said(": flash write tries to set bits which are already clear: 'overwriting' 0xf with 0x12"));
    }
}

TEST_F(NorFlashTest, ProgramSetupThenAnotherBlockIsACommand)
{
    NorFlashSettings s;
    s.size = 0x80000;
    start(s);
    wr(0, 0x00400040);
    wr(0x40000, 0x00900090);
    EXPECT_EQ(engine->editState(), 0x00900090u);
    EXPECT_EQ(rd(0x40000), 0x00890089u);
}

TEST_F(NorFlashTest, BufferedWriteEndsOnCountOrOverrun)
{
    NorFlashSettings s;
    s.diagnostics = 1;
    start(s);
    wr(0x1000, 0x00E800E8);
    wr(0x1000, 0x0f);
    for (uint32_t i = 0; i < 16; ++i) {
        EXPECT_EQ(engine->editState(), 0x00E800E8u) << i;
        EXPECT_EQ(rd(0x1000), 0x00800080u);
        wr(0x1000 + 4 * i, 0x100 + i);
    }
    EXPECT_EQ(engine->editState(), 0x00d000d0u);
    wr(0, 0x00FF00FF);
    EXPECT_EQ(rd(0x103c), 0x10fu);

    wr(0x2000, 0x00E800E8);
    wr(0x2000, 0x3f);
    for (uint32_t i = 0; i < 32; ++i)
        wr(0x2000 + 4 * i, 0xa0 + i);
    EXPECT_EQ(engine->editState(), 0x00E800E8u);
    wr(0x2080, 0x55);
    EXPECT_EQ(engine->editState(), 0x00d000d0u);
    EXPECT_TRUE(array.said(": block write overrun; setting edit_state to NOR_FLASH_PROGRAM_VERIFY"));
    wr(0, 0x00FF00FF);
    EXPECT_EQ(rd(0x207c), 0xa0u + 31);
    EXPECT_EQ(rd(0x2080), 0xe7ff0010u);
}

TEST_F(NorFlashTest, BlockLockingAndLockDown)
{
    NorFlashSettings s;
    s.model_blocklock = true;
    start(s);
    // All locked after init: a program is dropped and flags bit 1.
    engine->debugWrite(0, 4, 0);
    wr(0, 0x00400040);
    wr(0, 0x11111111);
    EXPECT_EQ(engine->status() & 0x02, 0x02u);
    wr(0, 0x00FF00FF);
    EXPECT_EQ(rd(0), 0u);
    // Erase ignores the locks.
    wr(0, 0x00200020);
    wr(0, 0x00FF00FF);
    EXPECT_EQ(rd(0), 0xffffffffu);

    wr(0, 0x00600060);
    wr(0, 0x2F);
    EXPECT_EQ(engine->lockState(0), 2u);
    EXPECT_EQ(engine->editState(), 0x70707070u);
    wr(0, 0x00600060);
    wr(0, 0xD0);
    EXPECT_EQ(engine->lockState(0), 2u);
    EXPECT_EQ(engine->status() & 0x10, 0x10u);
    engine->init();
    EXPECT_EQ(engine->status(), 0x80u);
    EXPECT_EQ(engine->lockState(0), 1u);
}

TEST_F(NorFlashTest, LocksStayOpenWithoutModelling)
{
    start();
    wr(0, 0x00600060);
    wr(0, 0x01);
    EXPECT_EQ(engine->lockState(0), 0u);
    wr(0, 0x00900090);
    EXPECT_EQ(rd(8), 0u);
}

TEST_F(NorFlashTest, UnknownStateIsNamedAndReadsDead)
{
    NorFlashSettings s;
    s.diagnostics = 1;
    start(s);
    wr(0, 0x00330033);
    EXPECT_TRUE(array.said(": write has set state machine to an unknown state 330033"));
    EXPECT_EQ(rd(0), 0xdeaddeadu);
    EXPECT_TRUE(array.said(": in unknown read mode 3342387(0x330033): returning 0xdeaddead"));
    EXPECT_EQ(NorFlashEngine::editStateName(0x00330033), "Unknown command 0x00330033");
    EXPECT_EQ(NorFlashEngine::editStateName(0x00ff00ff), "NOR_FLASH_READ_ARRAY");
}

// Every state without a read mode of its own, set-up codes and unknown
// bytes alike, reads 0xdeaddead and says so from diagnostics level 1.
TEST_F(NorFlashTest, StatesWithoutAReadModeWarnEachRead)
{
    struct Case {
        uint32_t state;
        const char* warning;
    };
    const Case cases[] = {
        {0x00100010, ": in unknown read mode 1048592(0x100010): returning 0xdeaddead"},
        {0x00200020, ": in unknown read mode 2097184(0x200020): returning 0xdeaddead"},
        {0x00400040, ": in unknown read mode 4194368(0x400040): returning 0xdeaddead"},
        {0x00500050, ": in unknown read mode 5242960(0x500050): returning 0xdeaddead"},
        {0x00600060, ": in unknown read mode 6291552(0x600060): returning 0xdeaddead"},
        {0x00330033, ": in unknown read mode 3342387(0x330033): returning 0xdeaddead"},
        {0x00000000, ": in unknown read mode 0(0x0): returning 0xdeaddead"},
        {0x12345678, ": in unknown read mode 305419896(0x12345678): returning 0xdeaddead"},
    };
    for (const uint32_t diagnostics : {0u, 1u}) {
        NorFlashSettings s;
        s.diagnostics = diagnostics;
        start(s);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "diagnostics " << diagnostics << ", state 0x" << std::hex << c.state);
            engine->init();
            wr(0x100, c.state);
            ASSERT_EQ(c.state, engine->editState());
            array.messages.clear();
            EXPECT_EQ(0xdeaddeadu, rd(0x100));
            EXPECT_EQ(0xdeadu, rd(0x102, 2));
            const std::vector<std::string> expected =
                diagnostics == 0 ? std::vector<std::string>{} : std::vector<std::string>{c.warning, c.warning};
            EXPECT_EQ(expected, array.messages);
        }
    }
}

TEST_F(NorFlashTest, BusErrors)
{
    NorFlashSettings s;
    s.diagnostics = 1;
    start(s);
    uint64_t v = 0;
    EXPECT_FALSE(engine->read(2, 4, v));
    EXPECT_TRUE(array.said(": unaligned read - aborting"));
    EXPECT_FALSE(engine->write(1, 2, 0));
    EXPECT_TRUE(array.said(": unaligned write - aborting"));

    s.trapwrite = true;
    start(s);
    EXPECT_FALSE(engine->write(0, 4, 0x00900090));
    EXPECT_TRUE(array.said(": write to flash-memory-used-as-ROM trapped"));
    EXPECT_EQ(engine->editState(), 0x00ff00ffu);
    EXPECT_EQ(rd(0), 0xe7ff0010u);
}

TEST_F(NorFlashTest, SizeNotWholeBlocksIsFatal)
{
    NorFlashSettings s;
    s.size = 0x50000;
    start(s);
    ASSERT_FALSE(array.messages.empty());
    EXPECT_EQ(array.messages[0], ": size of flash device (0x50000 bytes) must be a whole number of 0x40000-byte blocks");
    EXPECT_EQ(array.severities[0], NorFlashHost::Fatal);
    EXPECT_EQ(engine->queryTable()[0x2d], 0u);
}

TEST_F(NorFlashTest, WideAccessesSplitIntoWords)
{
    start();
    wr(0, 0x00900090);
    uint64_t v = 0;
    ASSERT_TRUE(engine->read(0, 8, v));
    EXPECT_EQ(v, 0x0018001800890089ull);
    ASSERT_TRUE(engine->write(0, 8, 0x00700070000000ffull)); // 0xff then 0x70
    EXPECT_EQ(engine->editState(), 0x00700070u);
}

TEST_F(NorFlashTest, DebugWriteBypassesCommands)
{
    start();
    EXPECT_TRUE(engine->debugWrite(0, 8, 0x0011223344556677ull));
    EXPECT_EQ(engine->editState(), 0x00ff00ffu);
    EXPECT_EQ(rd(0), 0x44556677u);
    EXPECT_EQ(rd(4), 0x00112233u);
    EXPECT_FALSE(engine->debugWrite(0, 3, 0));
    EXPECT_FALSE(engine->debugWrite(0xffe, 4, 0)); // crosses a storage chunk
}

TEST_F(NorFlashTest, ResetKeepsTheArray)
{
    NorFlashSettings s;
    s.diagnostics = 1;
    start(s);
    engine->debugWrite(0, 4, 0x11223344);
    wr(0, 0x00900090);
    engine->reset();
    EXPECT_TRUE(array.said(": reset"));
    EXPECT_EQ(engine->editState(), 0x00ff00ffu);
    EXPECT_EQ(rd(0), 0x11223344u);
}

// An image held in memory; `limit` cuts it short.
class MemoryLoader : public FlashLoader {
public:
    uint32_t readData(uint8_t* buffer, uint32_t length) override
    {
        const uint32_t n = uint32_t(std::min<size_t>(length, image.size() - position));
        std::memcpy(buffer, image.data() + position, n);
        position += n;
        ++calls;
        return n;
    }
    uint32_t writeData(const uint8_t* buffer, uint32_t length) override
    {
        saved.insert(saved.end(), buffer, buffer + length);
        ++calls;
        return length;
    }
    std::vector<uint8_t> image, saved;
    size_t position = 0;
    int calls = 0;
};

TEST_F(NorFlashTest, LoaderMovesTheArrayChunkByChunk)
{
    MemoryLoader loader;
    NorFlashEngine idle(array, NorFlashSettings());
    EXPECT_EQ(idle.loadFlashFile(&loader), 0u);
    EXPECT_EQ(idle.saveFlashFile(&loader), 0u);

    NorFlashSettings s;
    s.model_blocklock = true; // locks do not stop a load
    start(s);
    for (uint32_t i = 0; i < 100 * 1024; ++i)
        loader.image.push_back(uint8_t(i * 7));
    EXPECT_EQ(engine->loadFlashFile(&loader), 100u * 1024);
    EXPECT_EQ(loader.calls, 26); // 25 full pages, then the short read
    EXPECT_EQ(array.byteAt(1), 7);
    loader.calls = 0;
    EXPECT_EQ(engine->saveFlashFile(&loader), 0x40000u);
    EXPECT_EQ(loader.calls, 64);
    ASSERT_EQ(loader.saved.size(), 0x40000u);
    EXPECT_TRUE(std::equal(loader.image.begin(), loader.image.end(), loader.saved.begin()));
    const uint8_t fill[8] = {0x10, 0x00, 0xff, 0xe7, 0x00, 0xe8, 0x00, 0xe8};
    EXPECT_EQ(0, std::memcmp(&loader.saved[100 * 1024], fill, 8));
}

} // namespace
} // namespace IoT_Velmora_NMS
