#include "gen/onchip/component_labeller.h"

#include "gen/board/board_component_factory.h"
#include "gen/debug_adaptor_rows.h"

namespace IoT_Velmora_NMS {

Component__Labeller::Component__Labeller(const char* name, ke::SimulationContext* context,
                                         const ke::Params& params)
    : KelvorComponent(name, context, params, nullptr)
{
    setDebugAdaptorSettings(Component__Labeller_TUVO);
    publishPorts(externalPorts(ports_).data());
}

Component__Labeller::~Component__Labeller() = default;

ke::ComponentFactory* Labeller_GetFactory()
{
    static const eslapi::TUVOTargetInfo_t info = boardTargetInfo("Labeller");
    return newBoardFactory<Component__Labeller>(info);
}

} // namespace IoT_Velmora_NMS
