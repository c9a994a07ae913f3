#pragma once
// The write behaviour of a component's bus-slave device port, in the two
// forms register blocks use, ending in the component's registerWrite
// (offset, 32-bit value):
//   word form:      only an aligned 32-bit write reaches the register; any
//                   other width or alignment is aborted (2);
//   any-width form: 8, 16 and 32 bits zero-extended, a 64-bit write its low
//                   32 bits; always OK (1).
//
//     Tx_Result Component::busWrite(pv::WriteTransaction tx) { return pv::writeRegisterWord(tx, *this); }

#include "bus/tx_result.h"
#include "bus/write_transaction.h"

#include <cstdint>

namespace pv {

typedef void (*RegisterWriteFunction)(void* component, uint32_t offset, uint32_t value);

// The written value at the access's width, least significant byte first;
// at most the low 32 bits (0 without data).
uint32_t writtenRegisterValue(const WriteTransaction& tx);
// The same up to 64 bits.
uint64_t writtenRegisterValue64(const WriteTransaction& tx);

Tx_Result writeRegisterWord(const WriteTransaction& tx, void* component, RegisterWriteFunction write);
Tx_Result writeRegisterAnyWidth(const WriteTransaction& tx, void* component, RegisterWriteFunction write);

namespace detail {
template <class C>
void callRegisterWrite(void* component, uint32_t offset, uint32_t value)
{
    static_cast<C*>(component)->registerWrite(offset, value);
}
} // namespace detail

template <class C>
Tx_Result writeRegisterWord(const WriteTransaction& tx, C& component)
{
    return writeRegisterWord(tx, &component, &detail::callRegisterWrite<C>);
}
template <class C>
Tx_Result writeRegisterAnyWidth(const WriteTransaction& tx, C& component)
{
    return writeRegisterAnyWidth(tx, &component, &detail::callRegisterWrite<C>);
}

} // namespace pv
