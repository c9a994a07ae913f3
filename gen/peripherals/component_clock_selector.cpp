#include "gen/peripherals/component_clock_selector.h"

#include "gen/board/board_component_factory.h"
#include "gen/debug_adaptor_rows.h"

namespace IoT_Velmora_NMS {

Component__ClockSelector::Component__ClockSelector(const char* name, ke::SimulationContext* context,
                                                   const ke::Params& params)
    : KelvorComponent(name, context, params, nullptr)
{
    setDebugAdaptorSettings(Component__ClockSelector_TUVO);
    publishPorts(externalPorts(ports_).data());
}

Component__ClockSelector::~Component__ClockSelector() = default;

ke::ComponentFactory* ClockSelector_GetFactory()
{
    static const eslapi::TUVOTargetInfo_t info = boardTargetInfo("ClockSelector");
    return newBoardFactory<Component__ClockSelector>(info);
}

} // namespace IoT_Velmora_NMS
