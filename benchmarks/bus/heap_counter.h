#pragma once
// Heap allocations made by this process so far (operator new counts them).

#include <cstdint>

namespace busbench {

uint64_t heapAllocations();

} // namespace busbench
