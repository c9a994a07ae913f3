/*
 * Completes a register read by copying the device's value into the access record's data. The four
 * setters differ only in the value's width and share returnData, which copies directly when beat
 * and value are equally wide and otherwise picks bytes by address. The record pointer must be set,
 * since it is dereferenced unchecked.
 */
#include "bus/read_transaction.h"

#include "bus/access_buffer.h"
#include "bus/response_status.h"

#include <cstring>

namespace pv {

namespace {

Tx_Result returnData(uint64_t address, AccessBuffer& record, uint64_t value, uint32_t width)
{
    const uint32_t beat = record.beatBytes();
    if (beat == width) {
        // Whole, in host byte order.
        if (width == 1) {
            const uint8_t v = static_cast<uint8_t>(value);
            std::memcpy(record.data, &v, 1);
        } else if (width == 2) {
            const uint16_t v = static_cast<uint16_t>(value);
            std::memcpy(record.data, &v, 2);
        } else if (width == 4) {
            const uint32_t v = static_cast<uint32_t>(value);
            std::memcpy(record.data, &v, 4);
        } else {
            std::memcpy(record.data, &value, 8);
        }
        return Tx_Result(ResponseStatus::OK);
    }
    // For the 32-bit value 0x11223344, a one-byte read at 0x1002 starts at byte 2 and returns
    // 0x22. A two-byte read at 0x1003 returns 0x11, then 0 for the byte past the value.
    const uint32_t offset = width == 1 ? 0 : static_cast<uint32_t>(address % width);
    for (uint32_t i = 0; i < beat; ++i) {
        const uint32_t byte = offset + i;
        record.data[i] = byte < width ? static_cast<uint8_t>(value >> (8 * byte)) : 0;
    }
    return Tx_Result(ResponseStatus::OK);
}

} // namespace

Tx_Result ReadTransaction::setReturnData8(uint8_t value) { return returnData(address, *record, value, 1); }
Tx_Result ReadTransaction::setReturnData16(uint16_t value) { return returnData(address, *record, value, 2); }
Tx_Result ReadTransaction::setReturnData32(uint32_t value) { return returnData(address, *record, value, 4); }
Tx_Result ReadTransaction::setReturnData64(uint64_t value) { return returnData(address, *record, value, 8); }

} // namespace pv
