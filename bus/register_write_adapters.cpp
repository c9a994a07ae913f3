#include "bus/register_write_adapters.h"

#include "bus/access_buffer.h"

namespace pv {

namespace {

// The written value at the access's width, least significant byte first;
// at most the low 32 bits.
uint32_t writtenValue(const AccessBuffer& record)
{
    const uint32_t bytes = record.beatBytes() < 4 ? record.beatBytes() : 4;
    uint32_t value = 0;
    for (uint32_t i = 0; record.data != nullptr && i < bytes; ++i)
        value |= uint32_t(record.data[i]) << (8 * i);
    return value;
}

} // namespace

Tx_Result writeRegisterWord(const WriteTransaction& tx, void* component, RegisterWriteFunction write)
{
    if (tx.record == nullptr || tx.record->accessSize != 2 || (tx.address & 3) != 0)
        return Tx_Result(2);
    write(component, static_cast<uint32_t>(tx.address), writtenValue(*tx.record));
    return Tx_Result(1);
}

Tx_Result writeRegisterAnyWidth(const WriteTransaction& tx, void* component, RegisterWriteFunction write)
{
    write(component, static_cast<uint32_t>(tx.address), tx.record != nullptr ? writtenValue(*tx.record) : 0);
    return Tx_Result(1);
}

} // namespace pv
