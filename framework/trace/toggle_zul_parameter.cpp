#include "framework/trace/toggle_zul_parameter.h"

#include "framework/component_registry.h"
#include "framework/trace/toggle_zul_config.h"
#include "framework/typed_interface.h"

namespace ToggleInterface {

void applyToggleZULParameter(ToggleZULConfig& config, const std::string& instanceName, const std::string& value,
                             eslapi::CAInterface* globalInterface, const ToggleMessageSink& message,
                             const std::function<void()>& requestStop)
{
    const std::string parameter = instanceName + ".toggle_zul";
    if (value == "help") {
        message(instanceName + ToggleZULConfig::helpText() + "Shutting simulation down as parameter " + parameter +
                    " == help\n\n",
                1);
        requestStop();
        return;
    }
    if (value.empty())
        return;
    ke::ComponentRegistry* registry = ke::obtainTypedInterface<ke::ComponentRegistry>(globalInterface);
    const std::pair<std::string, std::string> texts = config.configure(value, registry);
    if (!texts.first.empty())
        message(parameter + ":\n" + texts.first, 0);
    if (!texts.second.empty())
        message(parameter + ":\n" + texts.second + "While errors exist the parameter " + parameter +
                    " will be ignored.",
                -1);
}

} // namespace ToggleInterface
