#pragma once
// The TLM-2.0 reference: an initiator, N routers that decode and translate
// the address, and a memory target with b_transport and DMI, on the
// tlm_utils simple sockets. Built before elaboration.

#include <cstdint>

namespace tlm {
class tlm_dmi;
}

namespace busbench {

class TlmReferenceChain {
public:
    // `routers` levels between the initiator and the memory.
    explicit TlmReferenceChain(unsigned routers);
    ~TlmReferenceChain();
    TlmReferenceChain(const TlmReferenceChain&) = delete;
    TlmReferenceChain& operator=(const TlmReferenceChain&) = delete;

    // One blocking transport through every level; answers whether it was OK.
    bool read(uint64_t address, void* data, unsigned bytes);
    bool write(uint64_t address, const void* data, unsigned bytes);

    // Asks the chain once for a DMI pointer covering `address` (memory
    // side); `initiatorAddress` is the address to use with the grant.
    bool getDirectMemPtr(uint64_t address, tlm::tlm_dmi& dmi, uint64_t& initiatorAddress);

    unsigned levels() const { return routers_; }

private:
    struct Parts;
    Parts* parts_;
    unsigned routers_;
};

} // namespace busbench
