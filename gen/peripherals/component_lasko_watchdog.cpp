#include "gen/peripherals/component_lasko_watchdog.h"

#include "gen/board/board_component_factory.h"
#include "gen/debug_adaptor_rows.h"

namespace IoT_Velmora_NMS {

Component__Lasko_Watchdog::Component__Lasko_Watchdog(const char* name, ke::SimulationContext* context,
                                                     const ke::Params& params)
    : KelvorComponent(name, context, params, nullptr)
{
    setDebugAdaptorSettings(Component__Lasko_Watchdog_TUVO);
    publishPorts(externalPorts(ports_).data());
}

Component__Lasko_Watchdog::~Component__Lasko_Watchdog() = default;

ke::ComponentFactory* Lasko_Watchdog_GetFactory()
{
    static const eslapi::TUVOTargetInfo_t info = boardTargetInfo("Lasko_Watchdog");
    return newBoardFactory<Component__Lasko_Watchdog>(info);
}

} // namespace IoT_Velmora_NMS
