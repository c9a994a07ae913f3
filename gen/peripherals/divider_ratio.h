#pragma once
// What the clock-tree compositions share about their divider children: the
// filter that hides a divider's "mul" and "div" and fixes both at 1, the
// values written over the child's parameters to that end, and how a rate
// becomes a ratio on a divider's rate port.

#include <cstdint>

#include "framework/child_entry.h"
#include "framework/table_parameter_filter.h"

namespace IoT_Velmora_NMS {

class ClockRateControl_03;

// "div" then "mul", both fixed (hidden) at 1 over the full signed range.
extern const ke::FilterRow dividerRatioFilterRows[];
// "mul" 1 then "div" 1, whatever was given from outside.
extern const ke::ChildValue unitDividerRatio[];

// A rate in whole hertz, truncated toward zero; NaN and negative rates give
// 0, rates beyond 64 bits the largest count.
uint64_t wholeHertz(double hz);

// The ratio mul : div through "set" while both fit 32 bits, else through
// "set64" with the same values, so that no rate is cut.
void setDividerRatio(ClockRateControl_03& rate, uint64_t mul, uint64_t div);

} // namespace IoT_Velmora_NMS
