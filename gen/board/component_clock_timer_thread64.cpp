#include "gen/board/component_clock_timer_thread64.h"

#include "gen/board/board_component_factory.h"
#include "gen/debug_adaptor_rows.h"

namespace IoT_Velmora_NMS {

Component__ClockTimerThread64::Component__ClockTimerThread64(const char* name, ke::SimulationContext* context, const ke::Params& params)
    : KelvorComponent(name, context, params, nullptr)
{
    setDebugAdaptorSettings(Component__ClockTimerThread64_TUVO);
    publishPorts(externalPorts(ports_).data());
}

Component__ClockTimerThread64::~Component__ClockTimerThread64() = default;

ke::ComponentFactory* ClockTimerThread64_GetFactory()
{
    static const eslapi::TUVOTargetInfo_t info = boardTargetInfo("ClockTimerThread64");
    return newBoardFactory<Component__ClockTimerThread64>(info);
}

} // namespace IoT_Velmora_NMS
