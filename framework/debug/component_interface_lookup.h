#pragma once
// An interface of a component that the simulation environment registered
// by name in its component registry ("ke.ComponentRegistry").

#include <cstdint>

namespace eslapi {
class CAInterface;
}

namespace ke {

// The interface `ifName` (at `minRev` or newer) of the component registered
// as `componentName`, or null. On failure `errorText`, when given, receives
// one of "componentRegistryInterface pointer may not be NULL",
// "componentName pointer may not be NULL", "ifName pointer may not be NULL",
// "ComponentRegistry interface not found", "component not found in
// component registry" or "interface not found". Nothing is printed.
eslapi::CAInterface* getComponentInterface(eslapi::CAInterface* environment, const char* componentName,
                                           const char* ifName, uint32_t minRev, uint32_t* actualRev,
                                           const char** errorText);

} // namespace ke
