#include "framework/debug/user_tuvo_implementation_protocol.h"

namespace ke {

UserTUVOImplementationProtocol::UserTUVOImplementationProtocol()
{
    addBehaviour("TUVOBptGetList", TUVOBptGetList);
    addBehaviour("TUVOBptRead", TUVOBptRead);
    addBehaviour("TUVOBptSet", TUVOBptSet);
    addBehaviour("TUVOBptClear", TUVOBptClear);
    addBehaviour("TUVOBptConfigure", TUVOBptConfigure);
    addBehaviour("TUVOModifyTargetFeatures", TUVOModifyTargetFeatures);
    addBehaviour("TUVOGetDisassembler", TUVOGetDisassembler);
    addBehaviour("TUVOExecSingleStep", TUVOExecSingleStep);
    addBehaviour("callbackModeChange", callbackModeChange);
    addBehaviour("TUVOGetInstructionCount", TUVOGetInstructionCount);
    addBehaviour("TUVOGetCycleCount", TUVOGetCycleCount);
}

// The connectors are members: they leave their connections as they are
// destroyed, last declared first.
UserTUVOImplementationProtocol::~UserTUVOImplementationProtocol() = default;

} // namespace ke
