#pragma once
// One instance-information entry of a component factory: the description of
// the factory's own component (empty path) or of one descendant below it.

#include <cstdint>
#include <string>

namespace eslapi {
struct TUVOTargetInfo_t;
struct TUVOParameterInfo_t;
}

namespace ke {

struct InstanceInfo {
    // Description of the component type; not owned.
    const eslapi::TUVOTargetInfo_t* targetInfo = nullptr;
    uint32_t parameterCount = 0;
    // `parameterCount` descriptions (null when there are none); not owned.
    const eslapi::TUVOParameterInfo_t* parameters = nullptr;
    // Empty for the factory's own component, else the dotted path of the
    // descendant below it ("child" or "child.grandchild").
    std::string instancePath;
    // Copied along with the entry; nothing interprets it.
    void* reserved = nullptr;
};

} // namespace ke
