// One producer and one consumer thread on one frame ring: frames of random
// lengths carrying sequence numbers arrive whole and in order. Also run
// under ThreadSanitizer.

#include "components/network/hostbridge/frame_ring.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

namespace {

uint8_t patternByte(uint32_t sequence, uint32_t index) { return static_cast<uint8_t>(sequence * 31u + index); }

TEST(FrameRingStress, RandomLengthsArriveWholeAndInOrder)
{
    constexpr uint32_t frames = 60000;
    FrameRing ring;
    std::atomic<bool> failed{false};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);

    std::thread producer([&] {
        std::mt19937 random(12345);
        std::uniform_int_distribution<uint32_t> lengths(4, 3000);
        std::vector<uint8_t> frame(FrameRing::maxFrame);
        for (uint32_t sequence = 0; sequence < frames && !failed.load();) {
            // Now and then a frame too long to share a block, so padding and
            // every block slot are exercised.
            const uint32_t length = sequence % 997 == 0 ? 70000 : lengths(random);
            std::memcpy(frame.data(), &sequence, 4);
            for (uint32_t i = 4; i < length; ++i)
                frame[i] = patternByte(sequence, i);
            while (!ring.push(frame.data(), length)) {
                if (std::chrono::steady_clock::now() > deadline) {
                    failed = true;
                    return;
                }
                std::this_thread::yield();
            }
            ++sequence;
        }
    });

    uint32_t expected = 0;
    while (expected < frames && !failed.load()) {
        uint8_t* data = nullptr;
        uint32_t length = 0;
        if (!ring.front(data, length)) {
            if (std::chrono::steady_clock::now() > deadline)
                failed = true;
            std::this_thread::yield();
            continue;
        }
        uint32_t sequence = 0;
        std::memcpy(&sequence, data, 4);
        if (sequence != expected || length < 4) {
            ADD_FAILURE() << "frame " << sequence << " where " << expected << " was due";
            failed = true;
            break;
        }
        for (uint32_t i = 4; i < length; ++i) {
            if (data[i] != patternByte(sequence, i)) {
                ADD_FAILURE() << "frame " << sequence << " damaged at byte " << i;
                failed = true;
                break;
            }
        }
        ring.release();
        ++expected;
        // A slow consumer now and then, so the ring grows and blocks move.
        if (expected % 5000 == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    producer.join();
    EXPECT_FALSE(failed.load());
    EXPECT_EQ(expected, frames);
    EXPECT_LE(ring.allocatedBlocks(), 16);
}

} // namespace
