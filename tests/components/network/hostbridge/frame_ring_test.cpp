// The frame ring's record layout and refusals, driven on one thread.

#include "components/network/hostbridge/frame_ring.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

constexpr uint32_t B = FrameRing::blockSize;
constexpr uint32_t Full = FrameRing::maxFrame; // one record fills a block

struct HeaderView {
    uint32_t magic, payload, length;
    uint8_t padding;
};

HeaderView headerAt(const FrameRing& ring, uint32_t offset)
{
    HeaderView h{};
    const uint8_t* at = ring.block(offset / B) + offset % B;
    std::memcpy(&h.magic, at, 4);
    std::memcpy(&h.payload, at + 4, 4);
    std::memcpy(&h.length, at + 8, 4);
    h.padding = at[12];
    return h;
}

bool push(FrameRing& ring, uint32_t length, uint8_t fill = 0x5a)
{
    std::vector<uint8_t> bytes(length, fill);
    return ring.push(bytes.data(), length);
}

// Takes the oldest frame; answers its length (0 when empty).
uint32_t pop(FrameRing& ring)
{
    uint8_t* data = nullptr;
    uint32_t length = 0;
    if (!ring.front(data, length))
        return 0;
    ring.release();
    return length;
}

TEST(FrameRing, BlocksAreAllocatedOnlyWhenAFrameNeedsThem)
{
    FrameRing ring;
    EXPECT_EQ(ring.allocatedBlocks(), 0);
    EXPECT_TRUE(ring.empty());
    ASSERT_TRUE(push(ring, 60));
    EXPECT_EQ(ring.allocatedBlocks(), 1);
    EXPECT_EQ(ring.writeOffset(), 16u + 64u);
    ring.clear();
    EXPECT_EQ(ring.allocatedBlocks(), 0);
    EXPECT_EQ(ring.block(0), nullptr);
    EXPECT_EQ(ring.writeOffset(), 0u);
}

TEST(FrameRing, FramesComeBackWholeAndInOrder)
{
    FrameRing ring;
    for (uint32_t n = 1; n <= 40; ++n)
        ASSERT_TRUE(push(ring, n * 37, static_cast<uint8_t>(n)));
    for (uint32_t n = 1; n <= 40; ++n) {
        uint8_t* data = nullptr;
        uint32_t length = 0;
        ASSERT_TRUE(ring.front(data, length));
        ASSERT_EQ(length, n * 37);
        EXPECT_EQ(data[0], static_cast<uint8_t>(n));
        EXPECT_EQ(data[length - 1], static_cast<uint8_t>(n));
        EXPECT_EQ(reinterpret_cast<uintptr_t>(data) % 16, 0u);
        ring.release();
    }
    EXPECT_TRUE(ring.empty());
}

TEST(FrameRing, ZeroBytesAndMoreThanABlockHoldsAreRefused)
{
    FrameRing ring;
    uint8_t byte = 0;
    EXPECT_FALSE(ring.push(&byte, 0));
    EXPECT_EQ(ring.reserve(0), nullptr);
    EXPECT_FALSE(push(ring, Full + 1)); // 131185
    EXPECT_EQ(ring.allocatedBlocks(), 0);
    EXPECT_TRUE(ring.empty());
    EXPECT_TRUE(push(ring, Full));
}

TEST(FrameRing, ARecordEndingAtTheBlockEndNeedsNoPadding)
{
    FrameRing ring;
    ASSERT_TRUE(push(ring, 100));          // 128 bytes
    ASSERT_TRUE(push(ring, B - 128 - 16)); // ends exactly at the block end
    EXPECT_EQ(ring.writeOffset(), B);
    const HeaderView second = headerAt(ring, 128);
    EXPECT_EQ(second.magic, FrameRing::magic);
    EXPECT_EQ(second.payload, 144u);
    EXPECT_EQ(second.length, B - 144);
    EXPECT_EQ(second.padding, 0);
    ASSERT_TRUE(push(ring, 10));
    EXPECT_EQ(ring.writeOffset(), B + 32);
    EXPECT_EQ(ring.allocatedBlocks(), 2);
    EXPECT_EQ(pop(ring), 100u);
    EXPECT_EQ(pop(ring), B - 144);
    EXPECT_EQ(pop(ring), 10u);
}

TEST(FrameRing, TheRestOfATooShortBlockIsPadding)
{
    FrameRing ring;
    ASSERT_TRUE(push(ring, 100));
    ASSERT_TRUE(push(ring, Full)); // cannot fit behind the first
    const HeaderView pad = headerAt(ring, 128);
    EXPECT_EQ(pad.magic, FrameRing::magic);
    EXPECT_EQ(pad.payload, 144u);
    EXPECT_EQ(pad.length, Full - 128); // 131184 - position
    EXPECT_EQ(pad.padding, 1);
    EXPECT_EQ(ring.writeOffset(), (B + B) % FrameRing::ringSize);
    EXPECT_EQ(headerAt(ring, B).length, Full);
    EXPECT_EQ(pop(ring), 100u);
    EXPECT_EQ(pop(ring), Full); // the padding is skipped
    EXPECT_TRUE(ring.empty());
    EXPECT_EQ(ring.readOffset(), 2 * B);
}

TEST(FrameRing, WithTheReaderAtTheNextBlockStartAnExactEndIsRefused)
{
    FrameRing ring;
    ASSERT_TRUE(push(ring, Full));
    const uint8_t* first = ring.block(0);
    EXPECT_EQ(pop(ring), Full); // the reader waits at block 1, position 0
    ASSERT_TRUE(push(ring, Full));
    // Block 0 lies wholly behind the reader: its memory moves to block 1.
    EXPECT_EQ(ring.block(0), nullptr);
    EXPECT_EQ(ring.block(1), first);
    EXPECT_EQ(ring.allocatedBlocks(), 1);
    for (int i = 0; i < 14; ++i)
        ASSERT_TRUE(push(ring, Full)) << i;
    EXPECT_EQ(ring.writeOffset(), 0u); // blocks 1 to 15 hold a frame each
    EXPECT_EQ(ring.allocatedBlocks(), 15);
    EXPECT_FALSE(push(ring, Full));
    ASSERT_TRUE(push(ring, 100));
    EXPECT_EQ(ring.allocatedBlocks(), 16);
    EXPECT_FALSE(push(ring, B - 128 - 16)); // would end at block 0's end
    EXPECT_TRUE(push(ring, B - 128 - 32));
    EXPECT_EQ(ring.allocatedBlocks(), 16);
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(pop(ring), Full);
    EXPECT_EQ(pop(ring), 100u);
    EXPECT_EQ(pop(ring), B - 128 - 32);
    EXPECT_TRUE(ring.empty());
}

TEST(FrameRing, AWriterBehindTheReaderMustEndStrictlyBeforeIt)
{
    FrameRing ring;
    ASSERT_TRUE(push(ring, 100));          // 0..128
    ASSERT_TRUE(push(ring, B - 128 - 16)); // to the block end
    EXPECT_EQ(pop(ring), 100u);            // the reader at 128
    for (int i = 0; i < 15; ++i)
        ASSERT_TRUE(push(ring, Full)) << i;
    ASSERT_EQ(ring.writeOffset(), 0u);
    ASSERT_EQ(ring.readOffset(), 128u);
    EXPECT_FALSE(push(ring, 112)); // would end at the reader
    EXPECT_TRUE(push(ring, 96));   // ends at 112
    EXPECT_FALSE(push(ring, 1));   // 112 + 32 passes it
    EXPECT_EQ(ring.allocatedBlocks(), 16);
}

} // namespace
