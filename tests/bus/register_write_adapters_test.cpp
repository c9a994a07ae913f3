// The two write forms of register blocks on the bus.
#include "bus/register_write_adapters.h"

#include "bus/access_buffer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Checks how the two register write forms turn a bus write into an offset, a value and a status.
// Each case is a row of plain numbers: check makes a fresh recording block, writeWith sends eight
// fixed bytes through one of the two forms, and the record shows whether the write got through and
// with what. The last test needs no block and calls the functions that extract the written value.
struct Block {
    struct Write {
        uint32_t offset;
        uint32_t value;
    };
    void registerWrite(uint32_t offset, uint32_t value) { writes.push_back({offset, value}); }
    std::vector<Write> writes;
};

struct Case {
    uint64_t address;
    int32_t accessSize; // log2 of the bytes
    uint32_t status;
    bool reaches;
    uint32_t value;
};

// Bytes 0x11 0x22 ... 0x88, least significant first.
uint32_t writeWith(const Case& c, bool word, Block& block)
{
    uint8_t data[8] = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};
    pv::AccessBuffer record;
    record.data = data;
    record.accessSize = c.accessSize;
    // The transaction carries no attributes, so these cases hold for a caller that gives none.
    const pv::WriteTransaction tx(c.address, &record, nullptr);
    return (word ? pv::writeRegisterWord(tx, block) : pv::writeRegisterAnyWidth(tx, block)).status;
}

void check(const Case& c, bool word)
{
    Block block;
    EXPECT_EQ(writeWith(c, word, block), c.status);
    // Stops here on a wrong count, because writes[0] below must not be read from an empty vector.
    ASSERT_EQ(block.writes.size(), c.reaches ? 1u : 0u);
    if (c.reaches) {
        EXPECT_EQ(block.writes[0].offset, static_cast<uint32_t>(c.address));
        EXPECT_EQ(block.writes[0].value, c.value);
    }
}

TEST(RegisterWriteAdapters, WordFormPassesOnlyAlignedWords)
{
    const Case cases[] = {
        {0x8, 2, 1, true, 0x44332211},  // 32 bits at a multiple of 4
        {0x8, 1, 2, false, 0},          // 16 bits
        {0x8, 0, 2, false, 0},          // 8 bits
        {0x8, 3, 2, false, 0},          // 64 bits
        {0x6, 2, 2, false, 0},          // misaligned
    };
    for (const Case& c : cases) {
        // Packs both inputs into one number: address 0x8 with size 1 traces as 81, and 0x6 with
        // size 2 as 62.
        SCOPED_TRACE(c.address * 10 + c.accessSize);
        check(c, true);
    }
}

TEST(RegisterWriteAdapters, AnyWidthFormZeroExtendsAndKeepsTheLowHalfOf64)
{
    // Size 1 joins two bytes to 0x11 + 0x22 * 256 = 0x2211. Size 3 carries 0x8877665544332211, of
    // which the block gets the low 32 bits.
    const Case cases[] = {
        {0x3, 0, 1, true, 0x11},
        {0x6, 1, 1, true, 0x2211},
        {0x8, 2, 1, true, 0x44332211},
        {0x10, 3, 1, true, 0x44332211},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.accessSize);
        check(c, false);
    }
}

TEST(RegisterWriteAdapters, TheWrittenValueUpTo64Bits)
{
    uint8_t data[8] = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};
    const struct {
        int32_t accessSize;
        // The negative size yields 0 although the record has data.
        uint64_t value;
    } cases[] = {{0, 0x11}, {1, 0x2211}, {2, 0x44332211}, {3, 0x8877665544332211ull}, {-1, 0}};
    for (const auto& c : cases) {
        pv::AccessBuffer record;
        record.data = data;
        record.accessSize = c.accessSize;
        const pv::WriteTransaction tx(0, &record, nullptr);
        EXPECT_EQ(c.value, pv::writtenRegisterValue64(tx)) << c.accessSize;
        EXPECT_EQ(static_cast<uint32_t>(c.value), pv::writtenRegisterValue(tx)) << c.accessSize;
    }
    // A transaction without a record also yields 0.
    EXPECT_EQ(0u, pv::writtenRegisterValue64(pv::WriteTransaction(0, nullptr, nullptr)));
}

} // namespace
