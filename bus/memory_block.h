#pragma once
// A block of memory as a diagnostic prints it: its data and the tag of
// every byte's granule.

#include <cstdint>
#include <iosfwd>

namespace pv {

struct MemoryBlock {
    const uint8_t* data = nullptr; // may be null
    const uint8_t* tags = nullptr; // one per granule from first's; may be null
    uint64_t first = 1;
    uint64_t last = 0; // inclusive; no bytes when last < first
};

// "begin address: 0x<16 digits>\n(data:0x" and " xx" per byte (or "null"),
// then ",\nmetadata:0x" and " <tag>" per byte when there are tags, ")".
// The stream's settings are kept.
std::ostream& operator<<(std::ostream& out, const MemoryBlock& block);

} // namespace pv
