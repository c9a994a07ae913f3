/*
 * Checks the board's byte and bit helpers against literal results: little-endian stores of 16, 24,
 * 32 and 64 bits, a shift-and-OR insert, and a count of leading zeros.
 */
#include "gen/board/board_byte_order.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace IoT_Velmora_NMS;

TEST(BoardByteOrder, LittleEndianWritesTouchOnlyTheirBytes)
{
    // The filler 0xEE shows which bytes a write left alone. The buffer carries over from write to
    // write, so their order matters.
    std::vector<uint8_t> bytes(10, 0xEE);
    writeLe16(bytes.data(), 0x1234);
    EXPECT_EQ(bytes, (std::vector<uint8_t>{0x34, 0x12, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}));
    // Only the low three bytes are stored: 0xAB is dropped and byte 3 stays 0xEE.
    writeLe24(bytes.data(), 0xAB563412);
    EXPECT_EQ(bytes, (std::vector<uint8_t>{0x12, 0x34, 0x56, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}));
    writeLe32(bytes.data() + 1, 0x89ABCDEF);
    EXPECT_EQ(bytes, (std::vector<uint8_t>{0x12, 0xEF, 0xCD, 0xAB, 0x89, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}));
    writeLe64(bytes.data() + 1, 0x0102030405060708ull);
    EXPECT_EQ(bytes, (std::vector<uint8_t>{0x12, 0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01, 0xEE}));
}

TEST(BoardByteOrder, InsertBitsShiftsByHighLessLow)
{
    const struct {
        uint32_t word, low, high, value, shifted, after;
    } cases[] = {
        {0, 8, 15, 0x1, 0x80, 0x80},          // by 7, not by 8
        {0x1, 4, 4, 0x6, 0x6, 0x7},           // by 0, ORed in
        {0, 0, 33, 0x3, 0x6, 0x6},            // by 33 modulo 32
        {0, 16, 8, 0x1, 0x1000000, 0x1000000}, // by -8 modulo 32
    };
    for (const auto& c : cases) {
        // A copy, since insertBits changes the word it is given as well as returning the shifted
        // value.
        uint32_t word = c.word;
        EXPECT_EQ(insertBits(word, c.low, c.high, c.value), c.shifted) << c.low << ".." << c.high;
        EXPECT_EQ(word, c.after) << c.low << ".." << c.high;
    }
}

TEST(BoardByteOrder, LeadingZeros)
{
    // Zero has no set bit, so the full width is the answer.
    EXPECT_EQ(countLeadingZeros32(0), 32u);
    EXPECT_EQ(countLeadingZeros32(1), 31u);
    EXPECT_EQ(countLeadingZeros32(0x80000000), 0u);
    EXPECT_EQ(countLeadingZeros32(0x00FF0000), 8u);
}

} // namespace
