#pragma once
// The key a remap decision group hands out with each decision: the group's
// reset epoch and decision generation at that moment.

#include <cstdint>

namespace pv {

struct RemapDecisionKey {
    uint64_t epoch = 0;
    uint64_t generation = 0;
};

} // namespace pv
