#pragma once
// The far atomic operations a master sends to memory.

#include <cstdint>

namespace far_atomic {

enum far_atomic_op_t : uint8_t {
    atomic_add = 0,
    atomic_bit_clear = 1,
    atomic_exclusive_or = 2,
    atomic_bit_set = 3,
    atomic_signed_max = 4,
    atomic_signed_min = 5,
    atomic_unsigned_max = 6,
    atomic_unsigned_min = 7,
    atomic_swap = 8,
    atomic_compare_and_swap = 9,
    atomic_metadata_op = 16,
};

} // namespace far_atomic
