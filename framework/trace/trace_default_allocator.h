#pragma once
// The allocation policy of declared trace sources: where a source's record
// buffer comes from. allocate answers a zero-filled buffer, or null when
// memory is exhausted (the source then reports std::bad_alloc).

#include <cstddef>
#include <cstdint>

namespace trace_source_details {

struct default_allocator {
    static uint8_t* allocate(size_t size);
    static void release(uint8_t* buffer);
};

} // namespace trace_source_details
