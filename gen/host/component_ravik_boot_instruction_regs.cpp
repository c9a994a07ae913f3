#include "gen/host/component_ravik_boot_instruction_regs.h"

#include "gen/board/board_component_factory.h"
#include "gen/debug_adaptor_rows.h"

namespace IoT_Velmora_NMS {

Component__Ravik_Boot_InstructionRegs::Component__Ravik_Boot_InstructionRegs(const char* name, ke::SimulationContext* context,
                                                                             const ke::Params& params)
    : KelvorComponent(name, context, params, nullptr)
{
    setDebugAdaptorSettings(Component__Ravik_Boot_InstructionRegs_TUVO);
    publishPorts(externalPorts(ports_).data());
}

Component__Ravik_Boot_InstructionRegs::~Component__Ravik_Boot_InstructionRegs() = default;

ke::ComponentFactory* Ravik_Boot_InstructionRegs_GetFactory()
{
    static const eslapi::TUVOTargetInfo_t info = boardTargetInfo("Ravik_Boot_InstructionRegs");
    return newBoardFactory<Component__Ravik_Boot_InstructionRegs>(info);
}

} // namespace IoT_Velmora_NMS
