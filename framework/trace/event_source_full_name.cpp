#include "framework/ca_interface_registry.h"
#include "framework/trace/component_trace.h"
#include "framework/trace/event_source_base.h"
#include "framework/tuvo.h"

namespace ke {

std::string EventSourceBase::getFullName() const
{
    std::string component = "<UNKNOWN COMPONENT>";
    if (owner_) {
        uint32_t revision = 0;
        eslapi::CAInterface* found = owner_->ObtainInterface(eslapi::TUVO::IFNAME(), 0, &revision);
        // A debug object's interface registry carries its instance name;
        // other objects that answer the name have none to offer.
        eslapi::CAInterfaceRegistryIF* registry =
            found ? dynamic_cast<eslapi::CAInterfaceRegistryIF*>(
                        found->ObtainInterface(eslapi::CAInterfaceRegistry::IFNAME(), 0, nullptr))
                  : nullptr;
        const char* instanceName = registry ? registry->getRegistryName() : nullptr;
        const char* typeName = nullptr;
        if (instanceName && *instanceName)
            component = instanceName;
        else if ((typeName = owner_->getComponentTypeName()) && *typeName)
            component = std::string("<UNKNOWN ") + typeName + ">";
    }
    return component + "." + (name_.empty() ? std::string("<UNNAMED TRACE>") : name_);
}

} // namespace ke
