#pragma once
// A mapper's question for the route of a new page: the channel's attribute
// record, the access that needs a route and its direction. The decision
// may name a remap intermediary that is then consulted on every access.

#include "bus/transaction_attributes.h"

#include <cstdint>

namespace pv {

class RemapTransactionIntermediary;

class RemapRequest {
public:
    const TransactionAttributes* attributes = nullptr;
    uint64_t address = 0;
    uint8_t read = 0; // 1 read, 0 write
    uint64_t inputIndex = 0;
    uint64_t remappedPageBase = 0;
    uint8_t noPageNarrowing = 0;
    RemapTransactionIntermediary* intermediary = nullptr;
};

} // namespace pv
