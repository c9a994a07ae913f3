#pragma once
// A register read as a device sees it: the address, the access record and
// the attributes. The device completes it with one of the setReturnData
// operations.

#include "bus/tx_result.h"

#include <cstdint>

namespace pv {

class AccessBuffer;
class TransactionAttributes;

class ReadTransaction {
public:
    ReadTransaction(uint64_t accessAddress, AccessBuffer* accessRecord, const TransactionAttributes* accessAttributes)
        : address(accessAddress), record(accessRecord), attributes(accessAttributes)
    {
    }

    // The value whole when the beat is as wide as it; otherwise the beat's
    // bytes taken from the value's little-endian bytes from byte (address
    // modulo its width) on. Bytes beyond the value read as zero. OK always.
    Tx_Result setReturnData8(uint8_t value);
    Tx_Result setReturnData16(uint16_t value);
    Tx_Result setReturnData32(uint32_t value);
    Tx_Result setReturnData64(uint64_t value);

    uint64_t address;
    AccessBuffer* record;
    const TransactionAttributes* attributes;
};

} // namespace pv
