#include "gen/peripherals/component_switched_clock_control.h"

#include "gen/board/board_component_factory.h"
#include "gen/debug_adaptor_rows.h"

namespace IoT_Velmora_NMS {

Component__SwitchedClockControl::Component__SwitchedClockControl(const char* name, ke::SimulationContext* context,
                                                                 const ke::Params& params)
    : KelvorComponent(name, context, params, nullptr)
{
    setDebugAdaptorSettings(Component__SwitchedClockControl_TUVO);
    publishPorts(externalPorts(ports_).data());
}

Component__SwitchedClockControl::~Component__SwitchedClockControl() = default;

ke::ComponentFactory* SwitchedClockControl_GetFactory()
{
    static const eslapi::TUVOTargetInfo_t info = boardTargetInfo("SwitchedClockControl");
    return newBoardFactory<Component__SwitchedClockControl>(info);
}

} // namespace IoT_Velmora_NMS
