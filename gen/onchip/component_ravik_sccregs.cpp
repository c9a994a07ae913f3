#include "gen/onchip/component_ravik_sccregs.h"

#include "gen/board/board_component_factory.h"
#include "gen/debug_adaptor_rows.h"

namespace IoT_Velmora_NMS {

Component__Ravik_SCCRegs::Component__Ravik_SCCRegs(const char* name, ke::SimulationContext* context,
                                                   const ke::Params& params)
    : KelvorComponent(name, context, params, nullptr)
{
    setDebugAdaptorSettings(Component__Ravik_SCCRegs_TUVO);
    publishPorts(externalPorts(ports_).data());
}

Component__Ravik_SCCRegs::~Component__Ravik_SCCRegs() = default;

ke::ComponentFactory* Ravik_SCCRegs_GetFactory()
{
    static const eslapi::TUVOTargetInfo_t info = boardTargetInfo("Ravik_SCCRegs");
    return newBoardFactory<Component__Ravik_SCCRegs>(info);
}

} // namespace IoT_Velmora_NMS
