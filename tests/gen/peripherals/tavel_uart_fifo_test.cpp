// The UART's FIFO rings and its character timing arithmetic.
#include "gen/peripherals/tavel_uart_fifo.h"
#include "gen/peripherals/tavel_uart_timing.h"

#include <gtest/gtest.h>

#include <vector>

namespace IoT_Velmora_NMS {
namespace {

// Three entries per round in a ring of four move the start by three places each time, so the
// second round begins in the last place and has to wrap.
TEST(TavelUartFifo, RingWrapsAndKeepsOrder)
{
    TavelUartFifo fifo(4);
    fifo.setCapacity(4);
    for (uint32_t round = 0; round < 3; ++round) {
        for (uint32_t i = 0; i < 3; ++i)
            fifo.push(round * 10 + i);
        EXPECT_EQ(fifo.entries(), (std::vector<uint32_t>{round * 10, round * 10 + 1, round * 10 + 2}));
        for (uint32_t i = 0; i < 3; ++i)
            EXPECT_EQ(fifo.pop(), round * 10 + i);
    }
    EXPECT_TRUE(fifo.empty());
}

TEST(TavelUartFifo, HoldingRegisterHasRoomForOne)
{
    TavelUartFifo fifo(16);
    // The constructor's 16 is the depth available, not the capacity in use: until setCapacity is
    // called, the FIFO holds a single entry.
    EXPECT_EQ(fifo.capacity(), 1u);
    fifo.push(7);
    EXPECT_TRUE(fifo.full());
    EXPECT_FALSE(fifo.hasRoom());
    fifo.setCapacity(16);
    EXPECT_TRUE(fifo.hasRoom());
    fifo.flush();
    EXPECT_TRUE(fifo.empty());
}

TEST(TavelUartFifo, RestoreReplacesTheEntriesAndRefusesMoreThanTheCapacity)
{
    TavelUartFifo fifo(4);
    fifo.setCapacity(4);
    fifo.push(1);
    fifo.push(2);
    EXPECT_TRUE(fifo.restore({7, 8, 9}));
    EXPECT_EQ(fifo.entries(), (std::vector<uint32_t>{7, 8, 9}));
    EXPECT_TRUE(fifo.restore({1, 2, 3, 4}));
    EXPECT_EQ(fifo.count(), 4u);
    // A refused restore leaves the FIFO empty; the four entries from before are gone as well.
    EXPECT_FALSE(fifo.restore({1, 2, 3, 4, 5}));
    EXPECT_TRUE(fifo.empty());
    // The holding register takes one entry.
    fifo.setCapacity(1);
    EXPECT_TRUE(fifo.restore({5}));
    EXPECT_FALSE(fifo.restore({5, 6}));
    EXPECT_TRUE(fifo.empty());
}

TEST(TavelUartTiming, DivisorsFromClockAndBaudRate)
{
    // The divisor is clock / (16 * baud), with the fraction in 64ths, rounded. 24000000 / (16 *
    // 115200) = 13.0208, and 0.0208 * 64 = 1.33 gives 1. A baud rate of zero is refused, and so is
    // 0x10000000, whose product with 16 no longer fits 32 bits.
    const struct {
        uint32_t clock;
        uint32_t baud;
        bool valid;
        uint16_t ibrd;
        uint8_t fbrd;
    } cases[] = {
        {14745600, 38400, true, 24, 0},  {14745600, 115200, true, 8, 0}, {24000000, 115200, true, 13, 1},
        {24000000, 38400, true, 39, 4},  {1000, 38400, true, 0, 0},      {14745600, 0, false, 0, 0},
        // Eight times the remainder passes 32 bits: still rounded right.
        {0xFFFFFFFF, 0x08000000, true, 1, 64},
        {14745600, 0x10000000, false, 0, 0}, {0xFFFFFFFF, 0x0FFFFFFF, true, 1, 0},
    };
    for (const auto& c : cases) {
        TavelUartDivisors d;
        // The 99 is a marker: refused rates must set ibrd to 0 and not leave it untouched.
        d.ibrd = 99;
        EXPECT_EQ(computeTavelUartDivisors(c.clock, c.baud, d), c.valid) << c.clock << "/" << c.baud;
        EXPECT_EQ(d.ibrd, c.ibrd) << c.clock << "/" << c.baud;
        EXPECT_EQ(d.fbrd, c.fbrd) << c.clock << "/" << c.baud;
    }
}

TEST(TavelUartTiming, DividerRatioTakesTheLowSixBitsOfTheFraction)
{
    // The ratio is counted in 1024ths: 24 * 1024 = 24576, and a 64th is worth 16 of them, hence
    // the shift by 4. Bits above the sixth are dropped, so 0xFF counts as 0x3F.
    EXPECT_EQ(tavelUartDividerDivisor(24, 0), 24576u);
    EXPECT_EQ(tavelUartDividerDivisor(24, 0x10), 24576u + (0x10 << 4));
    EXPECT_EQ(tavelUartDividerDivisor(24, 0xFF), 24576u + (0x3F << 4));
    EXPECT_EQ(tavelUartDividerDivisor(0xFFFF, 0x3F), 0x3FFFFFu << 4);
    // One start bit, the data bits and the stop bits: 1 + 8 + 1 and 1 + 5 + 2.
    EXPECT_EQ(tavelUartCharacterBits(8, 1), 10u);
    EXPECT_EQ(tavelUartCharacterBits(5, 2), 8u);
}

TEST(TavelUartTiming, TriggerLevelsByDepth)
{
    // The levels are 1/8, 1/4, 1/2, 3/4 and 7/8 of the depth, and the three remaining selections
    // repeat 7/8.
    EXPECT_EQ(tavelUartTriggerLevels(16), (std::array<uint32_t, 8>{{2, 4, 8, 12, 14, 14, 14, 14}}));
    EXPECT_EQ(tavelUartTriggerLevels(32), (std::array<uint32_t, 8>{{4, 8, 16, 24, 28, 28, 28, 28}}));
}

} // namespace
} // namespace IoT_Velmora_NMS
