#pragma once
// Memory tags: every aligned 16-byte granule may carry a tag byte, bits
// [3:0] the tag, bit 4 a flag (printed "-D" when set, "-C" when clear),
// bits [7:5] kept as stored by every tag-only operation.

#include <cstdint>
#include <iosfwd>

namespace pv {

inline uint64_t granuleOf(uint64_t address) { return address & ~uint64_t(0xF); }
inline uint64_t nextGranule(uint64_t address) { return (address + 16) & ~uint64_t(0xF); }

// The granules that `size` bytes at `address` touch.
inline uint64_t granuleCount(uint64_t address, uint64_t size)
{
    return size == 0 ? 0 : ((size + (address & 0xF) - 1) >> 4) + 1;
}

// The index in a transaction's tag buffer (one byte per granule, from the
// granule of the transaction's first byte) of the chunk that starts at
// `address` and lies at byte `offset` of the transaction.
inline uint64_t tagIndex(uint64_t address, uint64_t offset)
{
    return (address - granuleOf(address - offset)) >> 4;
}

inline uint8_t tagOf(uint8_t byte) { return byte & 0xF; }
inline bool tagFlagOf(uint8_t byte) { return (byte & 0x10) != 0; }
inline uint8_t withTag(uint8_t byte, uint8_t tag) { return static_cast<uint8_t>((byte & 0xF0) | (tag & 0xF)); }
inline uint8_t withTagAndFlag(uint8_t byte, uint8_t tag, bool flag)
{
    return static_cast<uint8_t>((byte & 0xE0) | (tag & 0xF) | (flag ? 0x10 : 0));
}
inline void clearTagFlags(uint8_t* bytes, uint64_t count)
{
    for (uint64_t i = 0; i < count; ++i)
        bytes[i] &= static_cast<uint8_t>(~0x10);
}

// A tag byte for printing: the tag as one hexadecimal digit, then "-D" or
// "-C"; the stream's settings are kept.
struct TagByte {
    uint8_t value;
};
std::ostream& operator<<(std::ostream& out, TagByte tag);

// An inclusive address range with the tags (or data) that cover it.
struct TagRange {
    uint64_t first = 1;
    uint64_t last = 0;
    uint8_t* tags = nullptr;

    // [address, address + size - 1], or {1, 0} for no bytes or a range
    // that would pass the top of the address space.
    static TagRange of(uint8_t* tags, uint64_t address, uint64_t size)
    {
        TagRange range;
        range.tags = tags;
        if (size != 0 && address + (size - 1) >= address) {
            range.first = address;
            range.last = address + (size - 1);
        }
        return range;
    }
};

} // namespace pv
