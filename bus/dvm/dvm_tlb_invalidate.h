#pragma once
// A TLB invalidation (type 0): by virtual or intermediate physical address,
// by ASID or VMID, or, through paControl, by physical address.

#include "bus/dvm/dvm_message.h"

namespace DVM {

class TLBInvalidate : public Message {
public:
    // paControl bits: a physical-address invalidation, which names an
    // address; bits [47:44] its size code; bit 63 read by the validity rules.
    static const uint64_t paInvalidationBit = 1ull << 1;
    static const uint64_t paByAddressBit = 1ull << 0;
    static const uint64_t paFlag63 = 1ull << 63;

    struct PAInvalidation {
        uint32_t kind = 0; // 0 none, 1 by address, 2 all
        bool leaf = false;
        uint32_t sizeCode = 0;
        uint64_t address = 0;
    };

    // A plain message (inner shareable, no physical-address invalidation)
    // for decode or for the creator to fill in.
    TLBInvalidate() : Message(static_cast<uint32_t>(MessageType::TLBInvalidate)) {}
    // Invalidate by physical address (outer shareable).
    TLBInvalidate(uint64_t physicalAddress, uint32_t sizeCode, bool leafOnly);
    // Invalidate all by physical address (outer shareable). A named
    // constructor: the plain message above takes the argument-less form.
    static TLBInvalidate allByPhysicalAddress();

    std::ostream& print(std::ostream& out) const override;
    uint64_t encode(uint64_t& second) const override;
    void decode(uint64_t first, uint64_t second) override;
    bool isValid() const;
    PAInvalidation paInvalidation() const;

    Level level = Level::HypAndGuest;
    Security security = Security::SecureAndNonSecure;
    bool vmidValid = false;
    bool asidValid = false;
    bool leaf = false;
    bool stage2 = false;
    bool stage1 = false;
    bool addressValid = false;
    uint32_t asid = 0; // 16 bits significant
    uint32_t vmid = 0; // 8 bits significant
    uint64_t address = 0;
    uint64_t paControl = 0;
};

} // namespace DVM
