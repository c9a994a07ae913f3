#include "nerio/records/resource_full_names.h"

#include <cstdint>
#include <map>

namespace nerio {
namespace r0main {

namespace {

constexpr uint64_t kNone = 0xFFFFFFFFFFFFFFFFull;

} // namespace

void computeFullNames(std::vector<ResourceInfo>& resources)
{
    const size_t none = resources.size();
    std::map<uint64_t, size_t> indexById;
    for (size_t i = 0; i < resources.size(); ++i) {
        ResourceInfo& resource = resources[i];
        if (resource.rscId == kNone)
            continue;
        resource.fullName = resource.name;
        resource.fullCName = resource.cname;
        indexById[resource.rscId] = i;
    }
    auto parentOf = [&](size_t i) {
        auto it = indexById.find(resources[i].parentRscId);
        return it == indexById.end() ? none : it->second;
    };
    // A record is marked when first met; its parent is completed before it.
    // The chain of unmarked ancestors is walked without recursion, so deep
    // nesting cannot exhaust the stack.
    std::vector<bool> visited(resources.size(), false);
    std::vector<std::pair<size_t, size_t>> chain; // record, its parent
    for (size_t start = 0; start < resources.size(); ++start) {
        chain.clear();
        size_t i = start;
        while (!visited[i]) {
            visited[i] = true;
            const size_t parent = parentOf(i);
            if (parent == none)
                break;
            chain.emplace_back(i, parent);
            i = parent;
        }
        // Innermost first: each parent is either complete or the record met
        // twice, which keeps the names it has.
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            ResourceInfo& resource = resources[it->first];
            const ResourceInfo& parent = resources[it->second];
            resource.fullName = parent.fullName + "." + resource.fullName;
            resource.fullCName = parent.fullCName + "_" + resource.fullCName;
        }
    }
}

void applyFullNames(std::vector<ResourceInfo>& resources)
{
    computeFullNames(resources);
    for (ResourceInfo& resource : resources) {
        resource.name = resource.fullName;
        resource.cname = resource.fullCName;
    }
}

} // namespace r0main
} // namespace nerio
