// The slave's host storage: plain block sizes, slab sizes against the
// slave's size, pages of one window at their offsets, and no pointer whose
// bytes leave their allocation.

#include "bus/slave/slave_storage.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Checks how much host memory the slave storage takes for a request and where the returned
// pointers lie. A request is served from a slab when the storage was built with slabs, the call
// asks for one and the bytes fit; the other requests here get a heap block of their own. A slab
// covers one window of 64 MiB, numbered by address / 64 MiB, and has 8 bytes added to its size.
// bytesHeld adds up slabs and blocks.
constexpr uint64_t MiB = uint64_t(1) << 20;

TEST(SlaveStorage, PlainBlocksRoundUpToTheNextMultipleOfEight)
{
    const struct {
        uint64_t length;
        // The multiple of 8 above the length, even when the length is one itself: 7 gives 8, but 8
        // gives 16.
        uint64_t held;
    } cases[] = {{4096, 4104}, {1, 8}, {7, 8}, {8, 16}, {2048, 2056}};
    for (const auto& c : cases) {
        pv::SlaveStorage storage;
        uint8_t* memory = storage.allocate(c.length, 0x1000, false);
        ASSERT_NE(memory, nullptr);
        std::memset(memory, 0xA5, c.length);
        EXPECT_EQ(storage.bytesHeld(), c.held) << c.length;
        EXPECT_EQ(storage.slabSize(0), 0u);
    }
}

TEST(SlaveStorage, SlabsFollowTheSlavesSize)
{
    // With 80 MiB, window 1 starts at 64 MiB and has 80 - 64 = 16 MiB left. A slave size of 0 sets
    // no limit, so the slab spans the whole window.
    const struct {
        uint64_t slaveSize;
        uint64_t address;
        uint64_t index;
        uint64_t slab;
    } cases[] = {
        {16 * MiB, 0x1000, 0, 16 * MiB + 8},
        {80 * MiB, 0x1000, 0, 64 * MiB + 8},
        {80 * MiB, 64 * MiB + 0x2000, 1, 16 * MiB + 8},
        {0, 0x1000, 0, 64 * MiB + 8},
        {0, 5 * 64 * MiB, 5, 64 * MiB + 8},
        // A window at or past the known size: a whole slab, no wrap.
        {16 * MiB, 64 * MiB, 1, 64 * MiB + 8},
    };
    for (const auto& c : cases) {
        pv::SlaveStorage storage(c.slaveSize, true);
        uint8_t* memory = storage.allocate(4096, c.address, true);
        ASSERT_NE(memory, nullptr);
        EXPECT_EQ(memory[0], 0u) << "slab memory starts zero";
        EXPECT_EQ(storage.slabSize(c.index), c.slab) << c.slaveSize << " " << c.address;
        EXPECT_EQ(storage.bytesHeld(), c.slab);
    }
}

TEST(SlaveStorage, WithoutSlabsEveryRequestIsAHeapBlock)
{
    pv::SlaveStorage storage(16 * MiB, false);
    storage.allocate(4096, 0x1000, true);
    EXPECT_EQ(storage.slabSize(0), 0u);
    EXPECT_EQ(storage.bytesHeld(), 4104u);
}

TEST(SlaveStorage, PagesOfOneWindowAreContiguous)
{
    pv::SlaveStorage storage(0, true);
    uint8_t* first = storage.allocate(4096, 0x3000, true);
    uint8_t* second = storage.allocate(4096, 0x4000, true);
    uint8_t* block = storage.allocate(16, 0x4810, true);
    EXPECT_EQ(second, first + 0x1000);
    // 0x4810 - 0x3000 = 0x1810: the distance in host memory equals the distance on the bus.
    EXPECT_EQ(block, first + 0x1810);
    EXPECT_EQ(storage.bytesHeld(), 64 * MiB + 8);
}

TEST(SlaveStorage, AShortSlabNeverHandsOutBytesPastItsEnd)
{
    // Slab 0 holds 6 KiB + 8; the page at 0x1000 would reach 8 KiB.
    pv::SlaveStorage storage(6 * 1024, true);
    uint8_t* low = storage.allocate(4096, 0, true);
    EXPECT_EQ(storage.slabSize(0), 6 * 1024 + 8u);
    uint8_t* high = storage.allocate(4096, 0x1000, true);
    ASSERT_NE(high, nullptr);
    EXPECT_TRUE(high < low || high >= low + 6 * 1024 + 8) << "outside the slab";
    std::memset(high, 1, 4096);
    // The second page got a heap block of 4104 bytes beside the slab of 6152.
    EXPECT_EQ(storage.bytesHeld(), 6 * 1024 + 8 + 4104u);
}

TEST(SlaveStorage, AFirstRequestPastTheWindowGrowsTheSlab)
{
    pv::SlaveStorage storage(16 * MiB, true);
    // 16 MiB is past the slave's end but still in window 0, which has no slab yet. The new slab is
    // therefore made long enough for this request: 16 MiB + 4096 + 8.
    uint8_t* memory = storage.allocate(4096, 16 * MiB, true);
    std::memset(memory, 2, 4096);
    EXPECT_EQ(storage.slabSize(0), 16 * MiB + 4096 + 8);
}

} // namespace
