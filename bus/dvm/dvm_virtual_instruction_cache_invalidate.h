#pragma once
// An instruction-cache invalidation by virtual address (type 3), ASID or
// VMID. Unlike a TLB invalidation its ASID has 8 significant bits and its
// level goes out without the monitor mapping.

#include "bus/dvm/dvm_message.h"

namespace DVM {

class VirtualInstructionCacheInvalidate : public Message {
public:
    VirtualInstructionCacheInvalidate()
        : Message(static_cast<uint32_t>(MessageType::VirtualInstructionCacheInvalidate))
    {
    }

    std::ostream& print(std::ostream& out) const override;
    uint64_t encode(uint64_t& second) const override;
    void decode(uint64_t first, uint64_t second) override;
    bool isValid() const;

    Level level = Level::HypAndGuest;
    Security security = Security::SecureAndNonSecure;
    bool vmidValid = false;
    bool asidValid = false;
    bool addressValid = false;
    uint32_t vmid = 0; // 8 bits significant
    uint32_t asid = 0; // 8 bits significant
    uint64_t address = 0;
};

} // namespace DVM
