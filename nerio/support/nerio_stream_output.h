// Stream output of the lists that Nerio texts print.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace nerio {
namespace r0main {

// ["a", "b"] with each element quoted as a JSON string.
std::ostream& operator<<(std::ostream& out, const std::vector<std::string>& list);
// [] or [0x1, 0xFF] (upper-case digits).
std::ostream& operator<<(std::ostream& out, const std::vector<uint64_t>& words);

} // namespace r0main
} // namespace nerio
