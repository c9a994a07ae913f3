// What an instance has fetched about one other instance for resource and
// memory-space access by name: the resource and group lists, every name
// under which a resource can be found, the specs resolved so far, and the
// memory spaces. Loaded on first need, kept until the instance cache is
// cleared.
#pragma once

#include "nerio/records/memory_space_info.h"
#include "nerio/records/resource_group_info.h"
#include "nerio/records/resource_info.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace nerio {
namespace r0main {

struct CachedInstanceInfo {
    std::map<std::string, uint64_t> resourceNameToId;
    std::map<std::string, uint64_t> resolvedSpecs;
    std::vector<ResourceGroupInfo> groups;
    // resource_getList's answer, then resources fetched one by one.
    std::vector<ResourceInfo> resources;
    std::map<uint64_t, uint64_t> resourceIdToIndex;
    std::vector<MemorySpaceInfo> memorySpaces;
};

} // namespace r0main
} // namespace nerio
