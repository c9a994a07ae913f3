#include "gen/board/component_wyvel_watchdog.h"

#include "gen/board/board_component_factory.h"
#include "gen/debug_adaptor_rows.h"

namespace IoT_Velmora_NMS {

Component__Wyvel_Watchdog::Component__Wyvel_Watchdog(const char* name, ke::SimulationContext* context, const ke::Params& params)
    : KelvorComponent(name, context, params, nullptr)
{
    setDebugAdaptorSettings(Component__Wyvel_Watchdog_TUVO);
    publishPorts(externalPorts(ports_).data());
}

Component__Wyvel_Watchdog::~Component__Wyvel_Watchdog() = default;

ke::ComponentFactory* Wyvel_Watchdog_GetFactory()
{
    static const eslapi::TUVOTargetInfo_t info = boardTargetInfo("Wyvel_Watchdog");
    return newBoardFactory<Component__Wyvel_Watchdog>(info);
}

} // namespace IoT_Velmora_NMS
