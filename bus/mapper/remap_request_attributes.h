#pragma once
// What a remap decision is about, shared by the question a mapper asks its
// owner and the channel handler the decision may create: the channel's
// attributes as the access arrived, the access, the slave port it came in
// through, its direction and the owner's choices for the channel.

#include "bus/transaction_attributes.h"

#include <cstdint>

namespace pv {

class RemapRequestAttributes {
public:
    // A copy of the channel's record as it was when the access arrived.
    TransactionAttributes attributes;
    uint64_t address = 0;
    int32_t slavePortIndex = 0;
    bool isRead = false;
    // Opaque to the mapper; copied into the channel handler.
    uint64_t handlerContext = 0;
    // The downstream page (low 12 bits ignored); starts as the access's page.
    uint64_t pageBase = 0;
    // Coherent operations take their non-caching coherent form.
    bool onceOperations = false;
    // Operation codes and response bits stay (MakeInvalid becomes CleanInvalid).
    bool keepOperations = false;
    // The channel is neither narrowed nor translated.
    bool keepChannelRange = false;
    // The decision holds for both directions.
    bool bothDirections = false;

protected:
    RemapRequestAttributes() = default;
    ~RemapRequestAttributes() = default;
};

} // namespace pv
