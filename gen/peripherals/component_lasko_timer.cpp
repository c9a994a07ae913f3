#include "gen/peripherals/component_lasko_timer.h"

#include "gen/board/board_component_factory.h"
#include "gen/debug_adaptor_rows.h"

namespace IoT_Velmora_NMS {

Component__Lasko_Timer::Component__Lasko_Timer(const char* name, ke::SimulationContext* context,
                                               const ke::Params& params)
    : KelvorComponent(name, context, params, nullptr)
{
    setDebugAdaptorSettings(Component__Lasko_Timer_TUVO);
    publishPorts(externalPorts(ports_).data());
}

Component__Lasko_Timer::~Component__Lasko_Timer() = default;

ke::ComponentFactory* Lasko_Timer_GetFactory()
{
    static const eslapi::TUVOTargetInfo_t info = boardTargetInfo("Lasko_Timer");
    return newBoardFactory<Component__Lasko_Timer>(info);
}

} // namespace IoT_Velmora_NMS
