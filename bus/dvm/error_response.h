#pragma once
// The answer of DVM message handling; the largest answer of a fan-out wins.

#include <cstdint>
#include <iosfwd>

namespace DVM {

enum error_response_t : uint32_t {
    error_response_ok = 0,
    error_response_refused = 2, // a handler did not accept the message
};

// "ok", "error" or "<unknown>".
std::ostream& operator<<(std::ostream& out, error_response_t response);

} // namespace DVM
