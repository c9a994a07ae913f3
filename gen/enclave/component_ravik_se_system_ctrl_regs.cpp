#include "gen/enclave/component_ravik_se_system_ctrl_regs.h"

#include "gen/board/board_component_factory.h"
#include "gen/debug_adaptor_rows.h"

namespace IoT_Velmora_NMS {

Component__Ravik_SE_System_CtrlRegs::Component__Ravik_SE_System_CtrlRegs(const char* name, ke::SimulationContext* context,
                                                                         const ke::Params& params)
    : KelvorComponent(name, context, params, nullptr)
{
    setDebugAdaptorSettings(Component__Ravik_SE_System_CtrlRegs_TUVO);
    publishPorts(externalPorts(ports_).data());
}

Component__Ravik_SE_System_CtrlRegs::~Component__Ravik_SE_System_CtrlRegs() = default;

ke::ComponentFactory* Ravik_SE_System_CtrlRegs_GetFactory()
{
    static const eslapi::TUVOTargetInfo_t info = boardTargetInfo("Ravik_SE_System_CtrlRegs");
    return newBoardFactory<Component__Ravik_SE_System_CtrlRegs>(info);
}

} // namespace IoT_Velmora_NMS
