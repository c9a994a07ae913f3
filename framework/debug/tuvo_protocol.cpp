#include "framework/debug/tuvo_protocol.h"

namespace ke {

TUVOProtocol::TUVOProtocol()
{
    addBehaviour("GetParameters", GetParameters);
    addBehaviour("GetParameterInfo", GetParameterInfo);
    addBehaviour("GetParameterValues", GetParameterValues);
    addBehaviour("SetParameters", SetParameters);
    addBehaviour("GetInstructionCount", GetInstructionCount);
    addBehaviour("GetCycleCount", GetCycleCount);
    addBehaviour("LoadApplicationFile", LoadApplicationFile);
    addBehaviour("GetProperty", GetProperty);
    addBehaviour("GetApplicationsAndCommandLineParams", GetApplicationsAndCommandLineParams);
    addBehaviour("simShutdown", simShutdown);
    addBehaviour("tuvoRefresh", tuvoRefresh);
}

// The connectors are members: they leave their connections as they are
// destroyed, last declared first.
TUVOProtocol::~TUVOProtocol() = default;

} // namespace ke
