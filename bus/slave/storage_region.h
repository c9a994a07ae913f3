#pragma once
// One region of a bus slave's storage map: which host storage backs it
// (kind), where (host pointer = bus address + offset) and its latencies
// per byte.

#include <cstdint>

namespace pv {

struct StorageRegion {
    enum Kind : uint32_t { none = 0, read = 1, write = 2, readWrite = 3 };

    uint32_t kind = none;
    int64_t hostOffset = 0;
    uint64_t readLatency = 0;
    uint64_t writeLatency = 0;

    // The host pointer of bus address `address` in this region.
    uint8_t* hostPointer(uint64_t address) const
    {
        return reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(address + static_cast<uint64_t>(hostOffset)));
    }
    // Regions join when kind and host offset agree; latencies take no part.
    struct SameStorage {
        bool operator()(const StorageRegion& a, const StorageRegion& b) const
        {
            return a.kind == b.kind && a.hostOffset == b.hostOffset;
        }
    };
};

} // namespace pv
