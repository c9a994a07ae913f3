#pragma once

#include <cstddef>

namespace zv {

// Copies `size` bytes from `source`, an address of this process that may not
// be mapped, into `dest`. Answers false instead of faulting when the bytes
// cannot be read.
bool copyFromOwnMemory(void* dest, const void* source, size_t size);

} // namespace zv
