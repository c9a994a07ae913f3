// The delegates through which the breakpoint add-on hands breakpoints to
// the component: the set delegate may adjust the record it is given.
#pragma once

#include "nerio/addons/nerio_delegate.h"

namespace nerio {
namespace r0main {

struct BreakpointInfo;
class NerioInstanceBreakpoint;

using BreakpointSetDelegate = NerioDelegate<NerioErrorCode(BreakpointInfo&)>;
using BreakpointDeleteDelegate = NerioDelegate<NerioErrorCode(const BreakpointInfo&)>;
// Replaces the stop after a hit: the hit breakpoint, the add-on and a value
// the component handed on.
using BreakpointStopDelegate = NerioDelegate<NerioErrorCode(BreakpointInfo*&, NerioInstanceBreakpoint&, uint64_t)>;

} // namespace r0main
} // namespace nerio
