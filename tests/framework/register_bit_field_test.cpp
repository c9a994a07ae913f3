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

TEST(RegisterBitField, UnimplementedFieldReadsZeroAndOnlyTheChainableSetterWritesIt)
{
    constexpr ke::RegisterBitField field{2, 1};
    const uint32_t implemented = 0x3; // the row has bits 0 and 1 only
    EXPECT_FALSE(field.isImplemented(implemented));
    EXPECT_EQ(field.set(0x7, true, implemented), 0x3u); // the setter clears it
    EXPECT_EQ(field.get(0x4, implemented), 0u);
    const uint32_t chained = field.with(0, 1);          // the chainable one writes it
    EXPECT_EQ(chained, 0x4u);

    // The row's next masked store drops it.
    Holder holder;
    const ke::RegisterRow rows[] = {{0, "R", 32, ke::RegisterMapAccess::ReadWrite, 0,
                                     ke::memberAddress<&Holder::word>, nullptr, nullptr, true, 0,
                                     ke::RegisterReset::Value, nullptr, {}, implemented, ke::RegisterStore::Field}};
    ke::RegisterMap::store(holder, rows[0], chained | 0x1);
    EXPECT_EQ(holder.word, 0x1u);
}
