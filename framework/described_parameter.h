#pragma once
// The parameters a factory describes for its whole component tree, walked
// in factory order (the component's own entry first, then its descendants
// depth first; within an entry in description order). Each is keyed as the
// top component's ke::Params expects it: the entry's instance path, ".",
// the parameter name, or the name alone for the top component.
//
// Parameters that a parent fixes are not described at all, so a key that is
// not in this list is not a parameter of the tree.

#include <string>
#include <vector>

#include "framework/instance_info.h"

namespace eslapi {
struct TUVOParameterInfo_t;
}

namespace ke {

class ComponentFactory;

struct DescribedParameter {
    std::string key;
    // The entry the parameter belongs to (instance path, target information).
    const InstanceInfo* instance;
    // Name, type, description, range (none when maximum < minimum), defaults.
    const eslapi::TUVOParameterInfo_t* info;
};

// The name of a description; the field may hold 1024 characters without a NUL.
std::string parameterName(const eslapi::TUVOParameterInfo_t& info);

// Every parameter of the factory's tree. The pointers refer into the
// factory's list and stay valid until the factory changes or is released.
std::vector<DescribedParameter> describeParameters(ComponentFactory& factory);

} // namespace ke
