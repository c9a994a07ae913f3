// What a counting event stream does when its counter wraps to 0, and on
// events that do not wrap.
#pragma once

namespace nerio {
namespace r0main {

struct EventCounterMode {
    bool overflowReload = false;
    bool overflowDisableTrace = false;
    bool overflowStopSim = false;
    bool overflowTrace = false;
    bool nonOverflowTrace = false;
};

} // namespace r0main
} // namespace nerio
