#pragma once
// A coherent snoop request travelling upstream, and what the snooped side
// answers in it.

#include <cstdint>

namespace COH {

class SnoopRequest {
public:
    // Response flag bits.
    static constexpr uint8_t dataTransfer = 1u << 0;
    static constexpr uint8_t error = 1u << 1;
    static constexpr uint8_t passDirty = 1u << 2;
    static constexpr uint8_t shared = 1u << 3;
    static constexpr uint8_t wasUnique = 1u << 4;
    // Bit 63 of the start address is the non-secure bit; bits 62 and 63
    // are not part of the address.
    static constexpr uint64_t nonSecureBit = uint64_t(1) << 63;
    static constexpr uint64_t addressMask = ~(uint64_t(3) << 62);

    uint8_t operation = 18; // the snoop's COH operation code
    uint8_t* data = nullptr;
    uint64_t start = 0;
    uint64_t end = 0; // inclusive
    uint8_t response = 0;
    uint8_t domain = 0; // shareability, 0 to 3
    uint8_t forOperation = 18; // the downstream COH operation that caused it
};

} // namespace COH
