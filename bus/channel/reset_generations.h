#pragma once
// The reset generations of a channel, advanced by the components on its
// path (never by the channel): [0] the upstream side (a master or an
// intermediary), [1] the interconnect, [2] the slave side. Each wraps at
// 65536; the fourth lane stays 0. One 64-bit word, so a request compares
// all three with one test.

#include <cstdint>

namespace pv {

struct ResetGenerations {
    uint16_t upstream = 0;
    uint16_t interconnect = 0;
    uint16_t slave = 0;
    uint16_t unused = 0;

    // Lane i in bits 16i to 16i + 15.
    uint64_t word() const
    {
        return static_cast<uint64_t>(upstream) | (static_cast<uint64_t>(interconnect) << 16) |
               (static_cast<uint64_t>(slave) << 32) | (static_cast<uint64_t>(unused) << 48);
    }
    static ResetGenerations fromWord(uint64_t value)
    {
        ResetGenerations lanes;
        lanes.upstream = static_cast<uint16_t>(value);
        lanes.interconnect = static_cast<uint16_t>(value >> 16);
        lanes.slave = static_cast<uint16_t>(value >> 32);
        lanes.unused = static_cast<uint16_t>(value >> 48);
        return lanes;
    }
};

static_assert(sizeof(ResetGenerations) == 8, "the reset generations are one 64-bit word");

} // namespace pv
