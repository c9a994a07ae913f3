#pragma once
// A coherent snoop request travelling upstream: the snoop operation, the
// data buffer, the inclusive address range (bit 63 of the start: non-secure;
// bits 62 and 63 are no part of either address), the response flags, the
// shareability domain and the downstream operation that caused it.

#include <cstdint>

namespace COH {

struct SnoopRequest {
    // Response flags.
    static constexpr uint8_t dataTransfer = 1u << 0;
    static constexpr uint8_t error = 1u << 1;
    static constexpr uint8_t passDirty = 1u << 2;
    static constexpr uint8_t shared = 1u << 3;
    static constexpr uint8_t wasUnique = 1u << 4;
    static constexpr uint64_t nonSecureBit = uint64_t(1) << 63;
    static constexpr uint64_t addressMask = (uint64_t(1) << 62) - 1;

    uint8_t snoopOperation = 0;
    uint8_t* data = nullptr;
    uint64_t startAddress = 0;
    uint64_t endAddress = 0;
    uint8_t responseFlags = 0;
    uint8_t shareabilityDomain = 0;
    uint8_t downstreamOperation = 0;
};

} // namespace COH
