#pragma once
// Moving tags between a transaction's tag buffer (one byte per granule,
// from the granule of the transaction's first byte) and the tag array of
// the memory it reaches. Every operation takes a chunk: its address, the
// transaction's tag buffer, the chunk's offset in the transaction and its
// size in bytes; it walks the chunk's granules in address order and does
// nothing for a chunk without bytes.

#include "bus/meta_data.h"

#include <cstdint>

namespace pv {

// Tag storage that reports: the tag of address X is at tags[(X - base) >> 4];
// the read operations fire the read source and the write operations the
// write source when one is given (address, the storage tag of the chunk's
// granule, offset, size, granules handled).
struct TagStorage {
    uint64_t base = 0;
    uint8_t* tags = nullptr;
    MetaData::read_metadata_trace_t* readTrace = nullptr;
    MetaData::write_metadata_trace_t* writeTrace = nullptr;

    void readTags(uint64_t address, uint8_t* buffer, uint64_t offset, uint64_t size) const;
    void readRaw(uint64_t address, uint8_t* buffer, uint64_t offset, uint64_t size) const;
    // The raw bytes with their flag bit cleared in the buffer.
    void readRawWithoutFlag(uint64_t address, uint8_t* buffer, uint64_t offset, uint64_t size) const;
    void writeTags(uint64_t address, const uint8_t* buffer, uint64_t offset, uint64_t size) const;
    void writeTagsAndFlag(uint64_t address, const uint8_t* buffer, uint64_t offset, uint64_t size) const;
    // writeTagsAndFlag when a buffer byte of the chunk is flagged; answers
    // whether it wrote (and reported).
    bool writeFlagged(uint64_t address, const uint8_t* buffer, uint64_t offset, uint64_t size) const;
    void writeRaw(uint64_t address, const uint8_t* buffer, uint64_t offset, uint64_t size) const;
};

// A tag array without reporting: the tag of address X is at
// tags[(X - (base & ~0xF)) >> 4].
struct TagArrayView {
    uint8_t* tags = nullptr;
    uint64_t base = 0;

    void readTags(uint64_t address, uint8_t* buffer, uint64_t offset, uint64_t size) const;
    void readRaw(uint64_t address, uint8_t* buffer, uint64_t offset, uint64_t size) const;
    void writeTagsAndFlag(uint64_t address, const uint8_t* buffer, uint64_t offset, uint64_t size) const;
    void writeRaw(uint64_t address, const uint8_t* buffer, uint64_t offset, uint64_t size) const;
};

} // namespace pv
