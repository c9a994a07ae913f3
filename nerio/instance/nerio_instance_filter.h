// Selection of instances by a comma-separated list of pattern pieces
// (InstanceInfo::matchesPattern). Each instance is answered at most once,
// grouped by the first piece that selects it, then in list order.
#pragma once

#include "nerio/records/instance_info.h"

#include <string>
#include <vector>

namespace nerio {
namespace r0main {

std::vector<InstanceInfo> filterInstancesByPattern(const std::vector<InstanceInfo>& list, const std::string& patterns);

} // namespace r0main
} // namespace nerio
