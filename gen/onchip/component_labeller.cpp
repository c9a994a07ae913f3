#include "gen/onchip/component_labeller.h"

#include "gen/board/board_component_factory.h"

namespace IoT_Velmora_NMS {

Component__Labeller::Component__Labeller(const char* name, ke::SimulationContext* context,
                                         const ke::Params& params)
    : KelvorComponent(name, context, params, nullptr)
{
    publishPorts(externalPorts(ports_).data());
}

Component__Labeller::~Component__Labeller() = default;

ke::ComponentFactory* Labeller_GetFactory()
{
    static const eslapi::TUVOTargetInfo_t info = boardTargetInfo("Labeller");
    return newBoardFactory<Component__Labeller>(info);
}

} // namespace IoT_Velmora_NMS
