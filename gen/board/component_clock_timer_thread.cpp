#include "gen/board/component_clock_timer_thread.h"

#include "gen/board/board_component_factory.h"
#include "gen/debug_adaptor_rows.h"

namespace IoT_Velmora_NMS {

Component__ClockTimerThread::Component__ClockTimerThread(const char* name, ke::SimulationContext* context, const ke::Params& params)
    : KelvorComponent(name, context, params, nullptr)
{
    setDebugAdaptorSettings(Component__ClockTimerThread_TUVO);
    publishPorts(externalPorts(ports_).data());
}

Component__ClockTimerThread::~Component__ClockTimerThread() = default;

ke::ComponentFactory* ClockTimerThread_GetFactory()
{
    static const eslapi::TUVOTargetInfo_t info = boardTargetInfo("ClockTimerThread");
    return newBoardFactory<Component__ClockTimerThread>(info);
}

} // namespace IoT_Velmora_NMS
