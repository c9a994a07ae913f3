#pragma once
// The identity of one invocation handed to call-id bindings before the
// behaviour's arguments: the connector it started from and a sequence number.

#include <cstdint>

namespace ke {

struct CallId {
    const void* origin = nullptr;
    std::uint64_t sequence = 0;
};

} // namespace ke
