// The instructions executed by the whole system: the first resource of
// the "Simulation" group tagged "isInstructionCounter" of every registered
// instance, added up. Error answers of single instances are skipped.
#pragma once

#include <cstdint>

namespace nerio {
namespace r0main {

class NerioInstance;

// 0 (and counterCount untouched) when the registry does not answer;
// otherwise the sum, with the number of counters added in counterCount
// when it is not null.
uint64_t getTotalInstructionCount(NerioInstance& caller, uint32_t* counterCount);

} // namespace r0main
} // namespace nerio
