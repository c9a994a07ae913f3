// An open array of a NerioU64JsonReader: its elements are read with the
// reader's typed reads, count times. When it goes away it leaves its
// reader after the array.
#pragma once

#include "nerio/codec/nerio_u64json_reader.h"

#include <cstdint>

namespace nerio {
namespace r0main {

class NerioU64JsonReader::ArrayReader {
public:
    ArrayReader() = default;
    ArrayReader(NerioU64JsonReader* reader, uint64_t count, const uint64_t* end, const uint64_t* first)
        : reader(reader), count(count), end(end), first(first)
    {
    }
    ArrayReader(ArrayReader&& other) noexcept;
    ArrayReader& operator=(ArrayReader&& other) noexcept;
    ArrayReader(const ArrayReader&) = delete;
    ArrayReader& operator=(const ArrayReader&) = delete;
    ~ArrayReader();

    uint64_t getCount() const { return count; }
    const uint64_t* getEnd() const { return end; }
    const uint64_t* getFirst() const { return first; }
    NerioU64JsonReader* getReader() const { return reader; }
    // The element count, refused with "Out of data." when the array's words
    // cannot hold that many elements (so a vector is never sized from a
    // count that no data backs).
    uint64_t getCheckedCount() const;

private:
    NerioU64JsonReader* reader = nullptr;
    uint64_t count = 0;
    const uint64_t* end = nullptr;
    const uint64_t* first = nullptr;
};

} // namespace r0main
} // namespace nerio
