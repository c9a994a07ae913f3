#pragma once
// An instruction-cache invalidation by physical address (type 2), or of a
// whole physical address space.

#include "bus/dvm/dvm_message.h"

namespace DVM {

class PhysicalInstructionCacheInvalidate : public Message {
public:
    // Physical address space codes of the creator.
    enum SpaceCode : uint32_t { SpaceSecure = 0, SpaceNonSecure = 1, SpaceRoot = 2, SpaceRealm = 3 };

    PhysicalInstructionCacheInvalidate()
        : Message(static_cast<uint32_t>(MessageType::PhysicalInstructionCacheInvalidate))
    {
    }
    // The whole address space: root, realm, or s+ns for any other code.
    explicit PhysicalInstructionCacheInvalidate(uint32_t space);
    // One address of the space (ns for an unknown code).
    PhysicalInstructionCacheInvalidate(uint32_t space, uint64_t physicalAddress);

    std::ostream& print(std::ostream& out) const override;
    uint64_t encode(uint64_t& second) const override;
    void decode(uint64_t first, uint64_t second) override;
    bool isValid() const;

    Security security = Security::SecureAndNonSecure;
    bool addressValid = false;
    bool vaIndexValid = false;
    uint64_t address = 0;
    uint64_t vaIndex = 0; // bits [27:12] significant
};

} // namespace DVM
