#pragma once
// What a trace plug-in offers to be switched by the toggle profiles: it
// registers the component "ToggleZULInterface" + its unit name, which
// answers this interface. Several profiles may switch one unit, so a unit
// keeps count of its enables and disables.

#include "framework/ca_interface.h"

#include <cstdint>

namespace ToggleInterface {

class ToggleZULInterface : public eslapi::CAInterface {
public:
    static constexpr const char* IFNAME = "ToggleZULInterface";
    static constexpr uint32_t IFREVISION = 0;
    // The prefix of the registry names of units.
    static constexpr const char* COMPONENT_PREFIX = "ToggleZULInterface";

    virtual void enable() = 0;
    virtual void disable() = 0;
};

} // namespace ToggleInterface
