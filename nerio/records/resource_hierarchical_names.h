// The names of resources nested under parent resources: the parent's
// hierarchical name, a ".", the own name (cnames joined with "_").
#pragma once

#include "nerio/records/resource_info.h"

#include <vector>

namespace nerio {
namespace r0main {

// Fills hierarchicalName and hierarchicalCname of every resource with an
// rscId. A resource whose parent is not in the list (or that lies on a
// cycle of parents) keeps its own names.
// A later record wins an rscId that several records share.
void computeHierarchicalNames(std::vector<ResourceInfo>& resources);
// computeHierarchicalNames, then every record takes its hierarchical names
// as its name and cname.
void applyFullNames(std::vector<ResourceInfo>& resources);

} // namespace r0main
} // namespace nerio
