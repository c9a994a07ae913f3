#include "framework/debug/component_interface_lookup.h"

#include "framework/component_registry.h"
#include "framework/typed_interface.h"

namespace ke {

namespace {

eslapi::CAInterface* fail(const char** errorText, const char* text)
{
    if (errorText != nullptr)
        *errorText = text;
    return nullptr;
}

} // namespace

eslapi::CAInterface* getComponentInterface(eslapi::CAInterface* environment, const char* componentName,
                                           const char* ifName, uint32_t minRev, uint32_t* actualRev,
                                           const char** errorText)
{
    if (environment == nullptr)
        return fail(errorText, "componentRegistryInterface pointer may not be NULL");
    if (componentName == nullptr)
        return fail(errorText, "componentName pointer may not be NULL");
    if (ifName == nullptr)
        return fail(errorText, "ifName pointer may not be NULL");
    ComponentRegistry* registry = obtainTypedInterface<ComponentRegistry>(environment);
    if (registry == nullptr)
        return fail(errorText, "ComponentRegistry interface not found");
    eslapi::CAInterface* component = registry->findComponent(componentName);
    if (component == nullptr)
        return fail(errorText, "component not found in component registry");
    eslapi::CAInterface* found = component->ObtainInterface(ifName, minRev, actualRev);
    if (found == nullptr)
        return fail(errorText, "interface not found");
    return found;
}

} // namespace ke
