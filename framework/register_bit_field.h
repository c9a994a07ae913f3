#pragma once
// A bit field of a register row: its position {lsb, width} as a named
// constant beside the table, and the accessors as functions of a register
// value and the row's implemented bits. A field is implemented when any of
// its bits is among the row's implemented bits; it may reach past them.
// The getter applies no check (a stored value holds only implemented bits
// anyway). The checked setter writes an implemented field whole and stores
// 0 for one without implemented bits, so one field list serves every
// variant of a register set; the chainable setter writes the bits whatever
// they are. Either way the row's next masked store drops what the row does
// not implement.
//
//     constexpr ke::RegisterBitField NR2R{0, 1}, R2NR{1, 1}, CHCOMB{2, 1};
//     status = CHCOMB.set(status, true, 0x7);

#include <cstdint>

namespace ke {

struct RegisterBitField {
    uint32_t lsb;
    uint32_t width;

    // The field's bits in place.
    constexpr uint32_t bits() const { return (width >= 32 ? 0xFFFFFFFFu : ((1u << width) - 1)) << lsb; }
    // True when any bit of the field is among `implemented`.
    constexpr bool isImplemented(uint32_t implemented) const { return (bits() & implemented) != 0; }

    // The field's value.
    constexpr uint32_t get(uint32_t value) const { return (value & bits()) >> lsb; }
    // `value` with the field set to `field`, cut to the field's width; a
    // field without implemented bits is cleared instead.
    constexpr uint32_t set(uint32_t value, uint32_t field, uint32_t implemented = 0xFFFFFFFFu) const
    {
        return isImplemented(implemented) ? with(value, field) : value & ~bits();
    }
    // `value` with the field set to `field`, cut to its width; never checks.
    constexpr uint32_t with(uint32_t value, uint32_t field) const
    {
        return (value & ~bits()) | ((field << lsb) & bits());
    }
};

} // namespace ke
