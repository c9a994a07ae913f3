// What an open array or object of a NerioU64JsonReader holds: its reader,
// its element count, its first element and its end. When a scope goes away
// it leaves its reader after the container; a moved-from scope lets go.
#pragma once

#include "nerio/codec/nerio_u64json_reader.h"

#include <cstdint>

namespace nerio {
namespace r0main {

class NerioU64JsonReader::ContainerScope {
public:
    ContainerScope() = default;
    ContainerScope(NerioU64JsonReader* reader, uint64_t count, const uint64_t* end, const uint64_t* first)
        : reader(reader), count(count), end(end), first(first)
    {
    }
    ContainerScope(ContainerScope&& other) noexcept;
    ContainerScope& operator=(ContainerScope&& other) noexcept;
    ContainerScope(const ContainerScope&) = delete;
    ContainerScope& operator=(const ContainerScope&) = delete;
    ~ContainerScope();

    uint64_t getCount() const { return count; }
    const uint64_t* getEnd() const { return end; }
    const uint64_t* getFirst() const { return first; }
    NerioU64JsonReader* getReader() const { return reader; }

protected:
    NerioU64JsonReader* reader = nullptr;
    uint64_t count = 0;
    const uint64_t* end = nullptr;
    const uint64_t* first = nullptr;
};

} // namespace r0main
} // namespace nerio
