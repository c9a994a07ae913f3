// Process and thread services of the Nerio library.
#pragma once

#include <cstdint>
#include <string>

namespace nerio {
namespace r0main {

// The variable's value converted as strtoull in base 0 (0 for text that is
// no number); defaultValue when it is not set.
uint64_t getEnvU64(const std::string& name, uint64_t defaultValue);
uint32_t getProcessId();
// Names the calling thread; only the first 15 characters are kept.
void setCurrentThreadName(const std::string& name);

} // namespace r0main
} // namespace nerio
