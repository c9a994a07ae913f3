#pragma once
// The answer of a direct access request: the range that may be reached
// directly, the host pointer of its first address (null unless granted),
// the access kind (1 read, 2 write, 3 both) and two words of the target.

#include <cstdint>

namespace pv {

struct DirectAccessDescriptor {
    uint64_t first = 1;
    uint64_t last = 0;
    uint8_t* pointer = nullptr;
    uint32_t kind = 0;
    uint64_t further[2] = {0, 0};
};

} // namespace pv
