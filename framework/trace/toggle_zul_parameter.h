#pragma once
// The reset step of a UART's string parameter "toggle_zul": "help" prints
// the help text and asks the simulation to stop; any other non-empty value
// configures the UART's toggle profiles, units looked up in the component
// registry of the global interface, and reports the configuration's
// warnings (severity 0) and errors (severity -1).

#include <functional>
#include <string>

namespace eslapi {
class CAInterface;
}

namespace ToggleInterface {

class ToggleZULConfig;

// (text, severity) as a component's message behaviour takes them.
using ToggleMessageSink = std::function<void(const std::string& text, int severity)>;

void applyToggleZULParameter(ToggleZULConfig& config, const std::string& instanceName, const std::string& value,
                             eslapi::CAInterface* globalInterface, const ToggleMessageSink& message,
                             const std::function<void()>& requestStop);

} // namespace ToggleInterface
