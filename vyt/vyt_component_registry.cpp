/*
 * Maps names to component interfaces and answers lookups by name, or by a visitor that sees the
 * entries in name order. It stores plain pointers and deletes none, so a component must stay alive
 * while it is registered.
 */
#include "vyt/vyt_component_registry.h"

#include <cstring>

namespace vyt {

eslapi::CAInterface* vyt_component_registry::ObtainInterface(const char* ifName, uint32_t minRev,
                                                             uint32_t* actualRev)
{
    // On refusal actualRev is left untouched.
    if (ifName == nullptr || std::strcmp(ifName, IFNAME) != 0 || minRev > IFREVISION)
        return nullptr;
    if (actualRev != nullptr)
        *actualRev = IFREVISION;
    return this;
}

eslapi::CAInterface* vyt_component_registry::findComponent(const char* name)
{
    if (name == nullptr)
        return nullptr;
    const auto found = components_.find(name);
    return found == components_.end() ? nullptr : found->second;
}

void vyt_component_registry::visitComponents(ComponentListVisitor* visitor)
{
    if (visitor == nullptr)
        return;
    for (const auto& entry : components_)
        visitor->visit(entry.first.c_str(), entry.second);
}

void vyt_component_registry::register_component(const std::string& name, eslapi::CAInterface* component)
{
    // Registering a known name again replaces its component.
    if (component == nullptr)
        components_.erase(name);
    else
        components_[name] = component;
}

} // namespace vyt
