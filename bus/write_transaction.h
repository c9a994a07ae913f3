#pragma once
// A register write as a device sees it: the address, the access record
// (whose data pointer holds the bytes written) and the attributes.

#include <cstdint>

namespace pv {

class AccessBuffer;
class TransactionAttributes;

class WriteTransaction {
public:
    WriteTransaction(uint64_t accessAddress, AccessBuffer* accessRecord, const TransactionAttributes* accessAttributes)
        : address(accessAddress), record(accessRecord), attributes(accessAttributes)
    {
    }

    uint64_t address;
    AccessBuffer* record;
    const TransactionAttributes* attributes;
};

} // namespace pv
