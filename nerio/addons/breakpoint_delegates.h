// The delegates through which the breakpoint add-on hands breakpoints to
// the component: the set delegate may adjust the record it is given.
#pragma once

#include "nerio/addons/nerio_delegate.h"

namespace nerio {
namespace r0main {

struct BreakpointInfo;

using BreakpointSetDelegate = NerioDelegate<NerioErrorCode(BreakpointInfo&)>;
using BreakpointDeleteDelegate = NerioDelegate<NerioErrorCode(const BreakpointInfo&)>;

} // namespace r0main
} // namespace nerio
