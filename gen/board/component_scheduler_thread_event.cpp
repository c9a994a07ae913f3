#include "gen/board/component_scheduler_thread_event.h"

#include "gen/board/board_component_factory.h"
#include "gen/debug_adaptor_rows.h"

namespace IoT_Velmora_NMS {

Component__SchedulerThreadEvent::Component__SchedulerThreadEvent(const char* name, ke::SimulationContext* context, const ke::Params& params)
    : KelvorComponent(name, context, params, nullptr)
{
    setDebugAdaptorSettings(Component__SchedulerThreadEvent_TUVO);
    publishPorts(externalPorts(ports_).data());
}

Component__SchedulerThreadEvent::~Component__SchedulerThreadEvent() = default;

ke::ComponentFactory* SchedulerThreadEvent_GetFactory()
{
    static const eslapi::TUVOTargetInfo_t info = boardTargetInfo("SchedulerThreadEvent");
    return newBoardFactory<Component__SchedulerThreadEvent>(info);
}

} // namespace IoT_Velmora_NMS
