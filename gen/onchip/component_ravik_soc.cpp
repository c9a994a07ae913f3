#include "gen/onchip/component_ravik_soc.h"

#include "gen/board/board_component_factory.h"
#include "gen/debug_adaptor_rows.h"

namespace IoT_Velmora_NMS {

Component__Ravik_SoC::Component__Ravik_SoC(const char* name, ke::SimulationContext* context,
                                           const ke::Params& params)
    : KelvorComponent(name, context, params, nullptr)
{
    setDebugAdaptorSettings(Component__Ravik_SoC_TUVO);
    publishPorts(externalPorts(ports_).data());
}

Component__Ravik_SoC::~Component__Ravik_SoC() = default;

ke::ComponentFactory* Ravik_SoC_GetFactory()
{
    static const eslapi::TUVOTargetInfo_t info = boardTargetInfo("Ravik_SoC");
    return newBoardFactory<Component__Ravik_SoC>(info);
}

} // namespace IoT_Velmora_NMS
