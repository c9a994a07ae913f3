// The dotted names of resources nested under parent resources, built from
// a received resource list.
#pragma once

#include "nerio/records/resource_info.h"

#include <vector>

namespace nerio {
namespace r0main {

// Fills fullName and fullCName from the parent links (parentRscId):
// - every record with an rscId starts from its own name and cname (a later
//   record wins an rscId that several share); a record without one keeps
//   the fullName and fullCName it had;
// - in list order, each record whose parent is in the list is completed
//   after its parent: parent's fullName + "." + fullName, and parent's
//   fullCName + "_" + fullCName. A record listed before its parent gets the
//   same names as one listed after it.
// Every record is completed once, so a cycle of parent links ends at the
// first record met twice, which lends its name as it stands: a record that
// is its own parent becomes "X.X"; A and B parents of each other, A listed
// first, become "A.B.A" and "A.B". A record without an rscId under A
// becomes "A." followed by its previous fullName.
void computeFullNames(std::vector<ResourceInfo>& resources);
// computeFullNames, then name := fullName and cname := fullCName for every
// record.
void applyFullNames(std::vector<ResourceInfo>& resources);

} // namespace r0main
} // namespace nerio
