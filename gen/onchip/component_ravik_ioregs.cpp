#include "gen/onchip/component_ravik_ioregs.h"

#include "gen/board/board_component_factory.h"
#include "gen/debug_adaptor_rows.h"

namespace IoT_Velmora_NMS {

Component__Ravik_IORegs::Component__Ravik_IORegs(const char* name, ke::SimulationContext* context,
                                                 const ke::Params& params)
    : KelvorComponent(name, context, params, nullptr)
{
    setDebugAdaptorSettings(Component__Ravik_IORegs_TUVO);
    publishPorts(externalPorts(ports_).data());
}

Component__Ravik_IORegs::~Component__Ravik_IORegs() = default;

ke::ComponentFactory* Ravik_IORegs_GetFactory()
{
    static const eslapi::TUVOTargetInfo_t info = boardTargetInfo("Ravik_IORegs");
    return newBoardFactory<Component__Ravik_IORegs>(info);
}

} // namespace IoT_Velmora_NMS
