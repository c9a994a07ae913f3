#pragma once
// The first three fields of an access record (16 bytes) that a direct
// access request carries in and out.

#include <cstdint>

namespace pv {

struct RequestHead {
    uint64_t operation = 18;
    uint32_t second = 0;
    uint8_t flags = 0;
};

static_assert(sizeof(RequestHead) == 16, "the request head is 16 bytes");

} // namespace pv
