#pragma once
// A bit field of a register row: its position {lsb, width} as a named
// constant beside the table, and the accessors as functions of a register
// value and the row's implemented bits. A field the row does not implement
// reads 0 and its checked setter stores 0, so one field list serves every
// variant of a register set; the chainable setter writes the bits whatever
// they are (the row's next masked store drops what is not implemented).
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
    // True when every bit of the field is among `implemented`.
    constexpr bool isImplemented(uint32_t implemented) const { return (bits() & ~implemented) == 0; }

    // The field's value, 0 when the row does not implement it.
    constexpr uint32_t get(uint32_t value, uint32_t implemented = 0xFFFFFFFFu) const
    {
        return isImplemented(implemented) ? (value & bits()) >> lsb : 0;
    }
    // `value` with the field set to `field`, cut to the field's width; an
    // unimplemented field is cleared instead.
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
