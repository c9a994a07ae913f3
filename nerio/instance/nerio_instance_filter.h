// Selection of instances by a comma-separated list of patterns: instance
// ids, "all", "components", "cores", "core" (the first core only) and
// wildcard patterns on the instance name. Each instance is answered at
// most once, grouped by the first pattern that selects it.
#pragma once

#include "nerio/records/instance_info.h"

#include <string>
#include <vector>

namespace nerio {
namespace r0main {

std::vector<InstanceInfo> filterInstances(const std::vector<InstanceInfo>& list, const std::string& patterns);

} // namespace r0main
} // namespace nerio
