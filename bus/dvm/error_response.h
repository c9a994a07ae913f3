#pragma once
// The answer of DVM message handling; the largest answer of a fan-out wins.

#include <cstdint>

namespace DVM {

enum error_response_t : uint32_t {
    error_response_ok = 0,
    error_response_refused = 2, // a port's handler did not accept the message
};

} // namespace DVM
