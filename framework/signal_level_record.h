#pragma once
// What a component whose signal inputs only keep their level tells about
// them: the level last driven and how many calls arrived. Components that
// stand in for behaviour still to come (and the processor model library's
// inert models) answer it, so a composition's wiring can be checked at the
// far end of each line.

#include <cstdint>
#include <string>

#include "framework/signal.h"

namespace ke {

class SignalLevelRecord {
public:
    virtual ~SignalLevelRecord() = default;

    // The level last driven on input `name` (element `index` of an array,
    // 0 for a single port); Clear before the first call and for a name
    // that is no signal input.
    virtual Signal::State level(const std::string& name, uint32_t index = 0) const = 0;
    // The calls that reached that input so far.
    virtual uint64_t calls(const std::string& name, uint32_t index = 0) const = 0;
};

} // namespace ke
