// Bit fields of register rows: width, neighbours, unimplemented fields.
#include "framework/register_bit_field.h"

#include <gtest/gtest.h>

#include "framework/component_with_ports.h"
#include "framework/register_map.h"

namespace {
struct Holder : ke::ComponentWithPorts {
    Holder() : ke::ComponentWithPorts("h") {}
    uint32_t word = 0;
};
} // namespace

TEST(RegisterBitField, SetterKeepsTheFieldWidthAndItsNeighbours)
{
    constexpr ke::RegisterBitField wide{4, 4};
    EXPECT_EQ(wide.set(0, 0x1F), 0xF0u);    // a wide value keeps the field's width
    EXPECT_EQ(wide.get(0xFFFFFFFF), 0xFu);
    constexpr ke::RegisterBitField bit1{1, 1};
    EXPECT_EQ(bit1.set(0x5, true), 0x7u);   // bits 0 and 2 kept
    EXPECT_EQ(bit1.set(0x7, false), 0x5u);
    constexpr ke::RegisterBitField whole{0, 32};
    EXPECT_EQ(whole.set(0, 0x12345678), 0x12345678u);
}

// A field is implemented when any of its bits is: the checked setter then
// writes it whole, also the bits the row lacks; a field without implemented
// bits is cleared.
TEST(RegisterBitField, TheCheckedSetterWritesAFieldWithAnyImplementedBit)
{
    struct Case {
        const char* title;
        ke::RegisterBitField field;
        uint32_t implemented;
        uint32_t value;
        uint32_t v;
        bool isImplemented;
        uint32_t stored;
    };
    const Case cases[] = {
        {"covered in part (bits 9 to 18)", {9, 10}, 0x0707AEBF, 0, 0xFFFFFFFF, true, 0x0007FE00},
        {"covered in part, neighbours kept", {9, 10}, 0x0707AEBF, 0x80000001, 0x5, true, 0x80000A01},
        {"one bit of eight", {4, 8}, 0x00000100, 0, 0xFF, true, 0x00000FF0},
        {"covered whole", {0, 4}, 0xF, 0xF0, 0x3, true, 0xF3},
        {"not covered", {2, 1}, 0x3, 0x7, 1, false, 0x3},
        {"not covered, wide", {16, 4}, 0x0000FFFF, 0x000F1234, 0xA, false, 0x00001234},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(c.isImplemented, c.field.isImplemented(c.implemented));
        EXPECT_EQ(c.stored, c.field.set(c.value, c.v, c.implemented));
    }
}

TEST(RegisterBitField, TheGetterAndTheChainableSetterApplyNoCheck)
{
    constexpr ke::RegisterBitField field{2, 1};
    const uint32_t implemented = 0x3; // the row has bits 0 and 1 only
    EXPECT_EQ(field.get(0x4), 1u);
    const uint32_t chained = field.with(0, 1);
    EXPECT_EQ(chained, 0x4u);

    // The row's next masked store drops it.
    Holder holder;
    const ke::RegisterRow rows[] = {{0, "R", 32, ke::RegisterMapAccess::ReadWrite, 0,
                                     ke::memberAddress<&Holder::word>, nullptr, nullptr, true, 0,
                                     ke::RegisterReset::Value, nullptr, {}, implemented, ke::RegisterStore::Field}};
    ke::RegisterMap::store(holder, rows[0], chained | 0x1);
    EXPECT_EQ(holder.word, 0x1u);
    EXPECT_EQ(field.get(holder.word), 0u);
}
