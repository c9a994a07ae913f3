#pragma once
// Requests to the simulation as a whole (stop, stop with a fatal error,
// shutdown, message, killed) and access to the global interface registry.
// The simulation environment implements every behaviour on its port
// "simExec"; debug objects and components call them. No protocol name is set.

#include "framework/port.h"
#include "framework/slave_connector.h"

#include <string>

namespace eslapi {
class CAInterface;
}

namespace ke {

class SimExecutionControlProtocolKelvor : public Port {
public:
    // The six behaviours in table order, all slave.
    SimExecutionControlProtocolKelvor();
    ~SimExecutionControlProtocolKelvor() override;

    SlaveConnector<void (*)()> stop;
    SlaveConnector<void (*)(const std::string& text)> stopAndFatalError;
    SlaveConnector<void (*)()> simShutdown;
    SlaveConnector<void (*)(const char* text)> simMessage;
    SlaveConnector<void (*)()> simKilled;
    SlaveConnector<eslapi::CAInterface* (*)()> getGlobalInterface;
};

} // namespace ke
