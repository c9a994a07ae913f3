/*
 * Routes an interface request by name to the component registry or to the Nerio interface, and
 * gives null for other names. Both objects are held by reference and must outlive this one.
 */
#include "vyt/vyt_global_interface.h"

#include "framework/debug/ca_nerio_interface.h"
#include "vyt/vyt_component_registry.h"
#include "vyt/vyt_nerio_environment.h"

#include <cstring>

namespace vyt {

vyt_global_interface::vyt_global_interface(vyt_component_registry& registry, vyt_nerio_environment& nerio)
    : registry_(registry), nerio_(nerio)
{
}

eslapi::CAInterface* vyt_global_interface::ObtainInterface(const char* ifName, uint32_t minRev,
                                                           uint32_t* actualRev)
{
    if (ifName == nullptr)
        return nullptr;
    // The revision check is left to the object that is asked.
    if (std::strcmp(ifName, ke::ComponentRegistry::IFNAME) == 0)
        return registry_.ObtainInterface(ifName, minRev, actualRev);
    if (std::strcmp(ifName, ke::CANerioInterface::IFNAME) == 0) {
        ke::CANerioInterface* nerio = nerio_.nerio_interface();
        return nerio == nullptr ? nullptr : nerio->ObtainInterface(ifName, minRev, actualRev);
    }
    return nullptr;
}

} // namespace vyt
