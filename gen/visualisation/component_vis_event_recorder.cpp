#include "gen/visualisation/component_vis_event_recorder.h"

#include "gen/board/board_component_factory.h"
#include "gen/debug_adaptor_rows.h"

namespace IoT_Velmora_NMS {

Component__VisEventRecorder::Component__VisEventRecorder(const char* name, ke::SimulationContext* context,
                                                         const ke::Params& params)
    : KelvorComponent(name, context, params, nullptr)
{
    setDebugAdaptorSettings(Component__VisEventRecorder_TUVO);
    publishPorts(externalPorts(ports_).data());
}

Component__VisEventRecorder::~Component__VisEventRecorder() = default;

ke::ComponentFactory* VisEventRecorder_GetFactory()
{
    static const eslapi::TUVOTargetInfo_t info = boardTargetInfo("VisEventRecorder");
    return newBoardFactory<Component__VisEventRecorder>(info);
}

} // namespace IoT_Velmora_NMS
