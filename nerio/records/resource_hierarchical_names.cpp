#include "nerio/records/resource_hierarchical_names.h"

#include <cstdint>
#include <map>

namespace nerio {
namespace r0main {

namespace {

constexpr uint64_t kNone = 0xFFFFFFFFFFFFFFFFull;

enum class State : uint8_t { Open, Walking, Done };

} // namespace

void computeHierarchicalNames(std::vector<ResourceInfo>& resources)
{
    std::map<uint64_t, size_t> indexById;
    for (size_t i = 0; i < resources.size(); ++i) {
        ResourceInfo& resource = resources[i];
        if (resource.rscId == kNone)
            continue;
        resource.hierarchicalName = resource.name;
        resource.hierarchicalCname = resource.cname;
        // A later record wins an rscId that several records share.
        indexById[resource.rscId] = i;
    }
    auto parentOf = [&](size_t i) -> size_t {
        auto it = indexById.find(resources[i].parentRscId);
        return it == indexById.end() || it->second == i ? resources.size() : it->second;
    };
    // Each resource is completed once, after its parent; the chain is
    // walked without recursion, so deep nesting cannot exhaust the stack.
    std::vector<State> state(resources.size(), State::Open);
    std::vector<size_t> chain;
    for (size_t start = 0; start < resources.size(); ++start) {
        if (resources[start].rscId == kNone || state[start] != State::Open)
            continue;
        chain.clear();
        size_t i = start;
        while (i < resources.size() && state[i] == State::Open) {
            state[i] = State::Walking;
            chain.push_back(i);
            i = parentOf(i);
        }
        // i is a completed parent, the end of the chain, or a resource of
        // this chain (a cycle: the link nearest to it keeps its own names).
        size_t parent = i < resources.size() && state[i] == State::Done ? i : resources.size();
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            ResourceInfo& resource = resources[*it];
            if (parent < resources.size() && parentOf(*it) == parent) {
                resource.hierarchicalName = resources[parent].hierarchicalName + "." + resource.hierarchicalName;
                resource.hierarchicalCname = resources[parent].hierarchicalCname + "_" + resource.hierarchicalCname;
            }
            state[*it] = State::Done;
            parent = *it;
        }
    }
}

void applyFullNames(std::vector<ResourceInfo>& resources)
{
    computeHierarchicalNames(resources);
    for (ResourceInfo& resource : resources) {
        resource.name = resource.hierarchicalName;
        resource.cname = resource.hierarchicalCname;
    }
}

} // namespace r0main
} // namespace nerio
