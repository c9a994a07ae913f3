#pragma once
// The per-access parameters of a random-context read or write.

#include <cstdint>

namespace pv {

class UserPayloadBase;
struct DirectAccessDescriptor;
struct HostRegion;

struct AccessDescriptor {
    int32_t accessSize = 0;   // log2 of the bytes per beat; -1: no bytes
    void* data = nullptr;     // destination of a read, source of a write
    uint32_t beatCount = 1;
    uint8_t* beatStatus = nullptr; // one byte per beat, or null
    uint8_t directAccessAllowed = 0; // out: the record's response flag
    uint64_t carriedValue = 0;       // in and out
    UserPayloadBase* userPayload = nullptr;
    DirectAccessDescriptor* directAccess = nullptr; // asks for a host range too
    uint8_t watchWrites = 0;                        // bit 0, with directAccess
    void* metadata = nullptr;
    HostRegion* hostRegionOut = nullptr; // with metadata
    uint64_t metadataWord = 0;

    // Bytes per beat times beats, in 32 bits.
    uint32_t bytes() const { return (accessSize < 0 ? 0u : (1u << accessSize)) * beatCount; }
};

} // namespace pv
