/*
 * Fills, drains and overflows small rings on a single thread, checking counts and byte order at
 * each step. A ring made for N bytes holds N - 1, so the one of 8 takes 7 of the 10 offered. The
 * last test uses positions instead of counts, as a reader does that copies first and takes later.
 */
#include "components/network/terminal/ring_buffer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(RingBuffer, KeepsOneSlotFreeAndWrapsInOrder)
{
    RingBuffer ring(8);
    EXPECT_TRUE(ring.isEmpty());
    EXPECT_EQ(ring.get(), -1);
    uint8_t bytes[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    EXPECT_EQ(ring.write(bytes, 10), 7u) << "one slot stays free";
    EXPECT_TRUE(ring.isFull());
    EXPECT_EQ(ring.put(99), -1);
    EXPECT_EQ(ring.get(), 1);
    EXPECT_EQ(ring.skip(3), 3u);
    // Four of the seven are gone, so 5, 6 and 7 remain; with 8, 9 and 10 the ring holds six.
    EXPECT_EQ(ring.write(bytes + 7, 3), 3u) << "stored across the end";
    uint8_t out[16] = {};
    EXPECT_EQ(ring.peek(out, 16), 6u);
    EXPECT_EQ(ring.used(), 6u);
    EXPECT_EQ(ring.read(out, 16), 6u);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 6), (std::vector<uint8_t>{5, 6, 7, 8, 9, 10}));
    EXPECT_TRUE(ring.isEmpty());
    EXPECT_EQ(ring.put(200), 1);
    EXPECT_EQ(ring.get(), 200) << "bytes come back as 0 to 255";
    ring.put(1);
    ring.clear();
    EXPECT_TRUE(ring.isEmpty());
}

TEST(RingBuffer, DropOldestOnlyWhenFull)
{
    RingBuffer ring(4);
    ring.put(1);
    EXPECT_FALSE(ring.dropOldest());
    ring.put(2);
    ring.put(3);
    EXPECT_TRUE(ring.dropOldest());
    EXPECT_EQ(ring.used(), 2u);
    EXPECT_EQ(ring.get(), 2);
}

// A copy handed on outside the lock, while the writer drops bytes: the
// read position ends at the later of the two, so nothing goes twice.
TEST(RingBuffer, TakeAfterCopyKeepsTheLaterPosition)
{
    RingBuffer ring(4);
    ring.put(1);
    ring.put(2);
    ring.put(3);
    uint8_t out[4];
    uint64_t start = 0;
    ASSERT_EQ(ring.peekAt(out, 1, start), 1u);
    ASSERT_TRUE(ring.dropOldest());
    ASSERT_TRUE(ring.put(4) > 0 && ring.dropOldest());
    // The copy ends at start + 1, but two drops have moved the read position to start + 2. It must
    // not go back, so 3 comes next.
    ring.takeUntil(start + 1);
    EXPECT_EQ(ring.get(), 3) << "the drops went further than the copy";
    ring.put(5);
    ASSERT_EQ(ring.peekAt(out, 4, start), 2u);
    // Two bytes were copied, 4 and 5, but only the first is taken.
    ring.takeUntil(start + 1);
    EXPECT_EQ(ring.get(), 5);
}

} // namespace
