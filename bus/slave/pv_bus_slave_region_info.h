#pragma once
// One region of a bus slave's memory reported by region iteration: one
// block of one page, [start, end).

#include <cstdint>

namespace pv {

struct PVBusSlaveRegionInfo {
    uint64_t start = 0;
    uint64_t end = 0; // just past the last byte; 0 for a block that ends at the top of the address space
};

} // namespace pv
