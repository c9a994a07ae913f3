#include "framework/debug/sim_execution_control_protocol_kelvor.h"

namespace ke {

SimExecutionControlProtocolKelvor::SimExecutionControlProtocolKelvor()
{
    addBehaviour("stop", stop);
    addBehaviour("stopAndFatalError", stopAndFatalError);
    addBehaviour("simShutdown", simShutdown);
    addBehaviour("simMessage", simMessage);
    addBehaviour("simKilled", simKilled);
    addBehaviour("getGlobalInterface", getGlobalInterface);
}

SimExecutionControlProtocolKelvor::~SimExecutionControlProtocolKelvor() = default;

} // namespace ke
