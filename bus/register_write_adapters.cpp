/*
 * Rebuilds the written value from the record's bytes and passes it to a component's write function
 * with the address cut to 32 bits. Both adapters share that path and differ only in what they
 * refuse beforehand.
 */
#include "bus/register_write_adapters.h"

#include "bus/access_buffer.h"

namespace pv {

uint64_t writtenRegisterValue64(const WriteTransaction& tx)
{
    if (tx.record == nullptr)
        return 0;
    const AccessBuffer& record = *tx.record;
    // A beat wider than 8 bytes gives only its first 8.
    const uint32_t bytes = record.beatBytes() < 8 ? record.beatBytes() : 8;
    uint64_t value = 0;
    for (uint32_t i = 0; record.data != nullptr && i < bytes; ++i)
        value |= uint64_t(record.data[i]) << (8 * i);
    return value;
}

uint32_t writtenRegisterValue(const WriteTransaction& tx) { return static_cast<uint32_t>(writtenRegisterValue64(tx)); }

Tx_Result writeRegisterWord(const WriteTransaction& tx, void* component, RegisterWriteFunction write)
{
    // An accessSize of 2 means a 4-byte beat; refused writes never reach the component.
    if (tx.record == nullptr || tx.record->accessSize != 2 || (tx.address & 3) != 0)
        return Tx_Result(2);
    write(component, static_cast<uint32_t>(tx.address), writtenRegisterValue(tx));
    return Tx_Result(1);
}

Tx_Result writeRegisterAnyWidth(const WriteTransaction& tx, void* component, RegisterWriteFunction write)
{
    write(component, static_cast<uint32_t>(tx.address), writtenRegisterValue(tx));
    return Tx_Result(1);
}

} // namespace pv
