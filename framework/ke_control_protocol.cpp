/*
 * Names the control protocol and registers each member connector under its behaviour name while
 * the port is constructed. The connectors are members, so they already exist when the constructor
 * body passes them to addBehaviour().
 */
#include "framework/ke_control_protocol.h"

namespace ke {

KEControlProtocol::KEControlProtocol()
{
    setProtocolName(staticProtocolName());
    // Keep these calls in the order in which the header declares the connectors: destruction
    // follows declaration order backwards, and only matching orders make that the reverse of the
    // table.
    addBehaviour("configure", configure);
    addBehaviour("init", init);
    addBehaviour("interconnect", interconnect);
    addBehaviour("reset", reset);
    addBehaviour("loadApplicationFile", loadApplicationFile);
    addBehaviour("serializeState", serializeState);
    addBehaviour("interrupt", interrupt);
    addBehaviour("disconnect", disconnect_);
    addBehaviour("terminate", terminate);
    addBehaviour("populateTUVOMap", populateTUVOMap);
    addBehaviour("step", step);
    addBehaviour("getProperty", getProperty);
    addBehaviour("bypass", bypass);
    addBehaviour("callSimEngine", callSimEngine);
    addBehaviour("run", run);
    addBehaviour("stop", stop);
    addBehaviour("idle", idle);
    addBehaviour("quit", quit);
    addBehaviour("setSimulationEngine", setSimulationEngine);
    addBehaviour("message", message);
    addBehaviour("setParameterAttribute", setParameterAttribute);
}

// The connectors are members: they leave their connections in reverse
// table order as they are destroyed.
KEControlProtocol::~KEControlProtocol() = default;

const char* KEControlProtocol::staticProtocolName()
{
    return "Qor::Builtin.ControlProtocol";
}

} // namespace ke
