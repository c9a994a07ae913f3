#include "framework/trace/toggle_zul_visitor.h"

#include "framework/text/string_functions.h"
#include "framework/trace/toggle_zul_interface.h"

namespace ToggleInterface {

void ToggleZULVisitor::visit(const char* name, eslapi::CAInterface* component)
{
    if (name == nullptr || component == nullptr || !ke::startsWith(name, ToggleZULInterface::COMPONENT_PREFIX))
        return;
    eslapi::CAInterface* unit =
        component->ObtainInterface(ToggleZULInterface::IFNAME, ToggleZULInterface::IFREVISION, nullptr);
    if (unit != nullptr)
        units_.push_back(static_cast<ToggleZULInterface*>(unit));
}

} // namespace ToggleInterface
