#pragma once
// What a channel handler keeps of the remap decision that made it: the
// channel's attribute record, the access that caused the remap, the
// mapper input, the page base after the remap and the decision's flags.

#include "bus/transaction_attributes.h"

#include <cstdint>

namespace pv {

class RemapRequestAttributes {
public:
    TransactionAttributes attributes;
    uint64_t address = 0;
    uint64_t inputIndex = 0;
    // The 4 KiB-aligned downstream address of the access after the remap.
    uint64_t remappedPageBase = 0;
    // Set by a remap that does not narrow the channel to one page.
    uint8_t noPageNarrowing = 0;
    uint8_t read = 0;

protected:
    RemapRequestAttributes() = default;
    ~RemapRequestAttributes() = default;
};

} // namespace pv
