#pragma once
// Optional hooks through which a component replaces its debug object's own
// handling of breakpoints, target features, the disassembler, single
// stepping, mode changes and counts. The debug object tests each one and
// uses its own handling while it is unbound. All behaviours are slave
// behaviours; no protocol name is set.

#include "framework/port.h"
#include "framework/slave_connector.h"
#include "framework/tuvo_breakpoint_types.h"
#include "framework/tuvo_target_features.h"
#include "framework/tuvo_types.h"

#include <cstdint>

namespace eslapi {
class TUVODisassembler;
}

namespace ke {

class UserTUVOImplementationProtocol : public Port {
public:
    // The eleven behaviours in table order.
    UserTUVOImplementationProtocol();
    ~UserTUVOImplementationProtocol() override;

    SlaveConnector<eslapi::TUVOReturn_t (*)(uint32_t first, uint32_t wanted, uint32_t* delivered,
                                            eslapi::TUVOBptDescription_t* list)>
        TUVOBptGetList;
    SlaveConnector<eslapi::TUVOReturn_t (*)(uint32_t id, eslapi::TUVOBptRequest_t* request)> TUVOBptRead;
    SlaveConnector<eslapi::TUVOReturn_t (*)(eslapi::TUVOBptRequest_t* request, uint32_t* id)> TUVOBptSet;
    SlaveConnector<eslapi::TUVOReturn_t (*)(uint32_t id)> TUVOBptClear;
    SlaveConnector<eslapi::TUVOReturn_t (*)(uint32_t id, eslapi::TUVOBptConfigure_t configuration)>
        TUVOBptConfigure;
    // Edits the copy of the features that the debug object already filled.
    SlaveConnector<eslapi::TUVOReturn_t (*)(eslapi::TUVOTargetFeatures_t* features)> TUVOModifyTargetFeatures;
    SlaveConnector<eslapi::TUVODisassembler* (*)()> TUVOGetDisassembler;
    SlaveConnector<eslapi::TUVOReturn_t (*)(uint32_t count, uint8_t stepCycles, uint8_t stepOver)>
        TUVOExecSingleStep;
    // Told of every mode change before the debuggers are.
    SlaveConnector<void (*)(uint32_t mode, uint32_t breakpointId)> callbackModeChange;
    SlaveConnector<eslapi::TUVOReturn_t (*)(uint64_t& count)> TUVOGetInstructionCount;
    SlaveConnector<eslapi::TUVOReturn_t (*)(uint64_t& count, bool systemCycles)> TUVOGetCycleCount;
};

} // namespace ke
