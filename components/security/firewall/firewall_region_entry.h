#pragma once
// One region of the region file: base, size exponent, multiple-of-minimum flag.

#include <cstdint>

struct FirewallRegionEntry {
    uint64_t baseAddress = 0;
    uint8_t size = 0;
    bool MULnPO2 = false;

    bool operator==(const FirewallRegionEntry& o) const
    {
        return baseAddress == o.baseAddress && size == o.size && MULnPO2 == o.MULnPO2;
    }
};
