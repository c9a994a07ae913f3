// The simulation thread overflows the transmit ring while a slow client
// drains it: what arrives is an in-order subsequence of what was written,
// nothing twice.
#include "tests/components/network/terminal/terminal_rig.h"

#include <gtest/gtest.h>

namespace {

using namespace termtest;

TEST(TerminalStress, OverflowUnderASlowClientKeepsOrderWithoutRepeats)
{
    Rig rig;

    // Frames of eight bytes: 0xFF, a 28-bit counter in four 7-bit bytes and a
    // 21-bit check of it. Drops cut frames; a cut one fails its check, so
    // the frames that arrive whole must count strictly upwards.
    constexpr uint32_t frames = 400000;
    auto check = [](uint32_t c) { return (c * 2654435761u) >> 11; };
    auto writeFrames = [&](uint32_t from, uint32_t to) {
        for (uint32_t c = from; c < to; ++c) {
            uint32_t k = check(c);
            const uint32_t bytes[8] = {0xFF, (c >> 21) & 0x7F, (c >> 14) & 0x7F, (c >> 7) & 0x7F,
                                       c & 0x7F, (k >> 14) & 0x7F, (k >> 7) & 0x7F, k & 0x7F};
            for (uint32_t b : bytes)
                rig.uart.dataTransmit(static_cast<uint16_t>(b));
        }
    };
    // More than the ring holds before anyone reads: the overflow is certain
    // however slow the writer runs.
    constexpr uint32_t early = 4000;
    writeFrames(0, early);
    zv::SocketHandle client = rig.client();
    ASSERT_TRUE(client.valid());
    int size = 1 << 16;
    setsockopt(client.get(), SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    std::thread writer([&] { writeFrames(early, frames); });
    std::vector<uint8_t> got;
    for (;;) {
        std::vector<uint8_t> part = receive(client.get(), 512, 300);
        if (part.empty())
            break;
        got.insert(got.end(), part.begin(), part.end());
        // Slower than the writer: the ring overflows.
        std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    writer.join();
    EXPECT_TRUE(rig.terminal().dataWasLost());
    int64_t previous = -1;
    size_t whole = 0;
    for (size_t i = 0; i + 8 <= got.size(); ++i) {
        if (got[i] != 0xFF)
            continue;
        bool cut = false;
        for (size_t j = 1; j < 8; ++j)
            cut = cut || got[i + j] == 0xFF;
        if (cut)
            continue;
        uint32_t c = (uint32_t(got[i + 1]) << 21) | (uint32_t(got[i + 2]) << 14) | (uint32_t(got[i + 3]) << 7) |
                     got[i + 4];
        uint32_t k = (uint32_t(got[i + 5]) << 14) | (uint32_t(got[i + 6]) << 7) | got[i + 7];
        if (k != (check(c) & 0x1FFFFF))
            continue;
        ASSERT_GT(int64_t(c), previous) << "a frame repeated or out of order at byte " << i;
        previous = c;
        ++whole;
    }
    EXPECT_GT(whole, 1000u);
    EXPECT_EQ(previous, int64_t(frames - 1)) << "the last bytes written are the last delivered";
}

} // namespace
