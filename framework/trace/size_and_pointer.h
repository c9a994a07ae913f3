#pragma once
// A byte-block argument of a trace source: a length and a data pointer,
// declared as a variable-size field of at most N bytes. A longer length is
// cut to N in the record and on the bypass stream.

#include <cstddef>
#include <cstdint>

namespace ke {

template <size_t N>
struct size_and_pointer {
    size_and_pointer(uint32_t size = 0, const void* data = nullptr) : size(size), data(data) {}
    uint32_t size;
    const void* data;
};

} // namespace ke
