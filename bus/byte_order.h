#pragma once
// Reading and writing 1-, 2-, 4- and 8-byte memory values in either byte
// order, independent of the host's.

#include <cstdint>

namespace pv {
namespace byte_order {

inline uint64_t load(const uint8_t* bytes, unsigned size, bool bigEndian)
{
    uint64_t value = 0;
    for (unsigned i = 0; i < size; ++i) {
        const unsigned shift = 8 * (bigEndian ? size - 1 - i : i);
        value |= static_cast<uint64_t>(bytes[i]) << shift;
    }
    return value;
}

inline void store(uint8_t* bytes, unsigned size, bool bigEndian, uint64_t value)
{
    for (unsigned i = 0; i < size; ++i) {
        const unsigned shift = 8 * (bigEndian ? size - 1 - i : i);
        bytes[i] = static_cast<uint8_t>(value >> shift);
    }
}

// The value of `size` bytes read as a signed number.
inline int64_t signExtend(uint64_t value, unsigned size)
{
    if (size >= 8)
        return static_cast<int64_t>(value);
    const unsigned shift = 64 - 8 * size;
    return static_cast<int64_t>(value << shift) >> shift;
}

} // namespace byte_order
} // namespace pv
