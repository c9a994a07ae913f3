#include "gen/board/component_scheduler_thread.h"

#include "gen/board/board_component_factory.h"
#include "gen/debug_adaptor_rows.h"

namespace IoT_Velmora_NMS {

Component__SchedulerThread::Component__SchedulerThread(const char* name, ke::SimulationContext* context, const ke::Params& params)
    : KelvorComponent(name, context, params, nullptr)
{
    setDebugAdaptorSettings(Component__SchedulerThread_TUVO);
    publishPorts(externalPorts(ports_).data());
}

Component__SchedulerThread::~Component__SchedulerThread() = default;

ke::ComponentFactory* SchedulerThread_GetFactory()
{
    static const eslapi::TUVOTargetInfo_t info = boardTargetInfo("SchedulerThread");
    return newBoardFactory<Component__SchedulerThread>(info);
}

} // namespace IoT_Velmora_NMS
