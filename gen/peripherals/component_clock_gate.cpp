#include "gen/peripherals/component_clock_gate.h"

#include "gen/board/board_component_factory.h"
#include "gen/debug_adaptor_rows.h"

namespace IoT_Velmora_NMS {

Component__ClockGate::Component__ClockGate(const char* name, ke::SimulationContext* context,
                                           const ke::Params& params)
    : KelvorComponent(name, context, params, nullptr)
{
    setDebugAdaptorSettings(Component__ClockGate_TUVO);
    publishPorts(externalPorts(ports_).data());
}

Component__ClockGate::~Component__ClockGate() = default;

ke::ComponentFactory* ClockGate_GetFactory()
{
    static const eslapi::TUVOTargetInfo_t info = boardTargetInfo("ClockGate");
    return newBoardFactory<Component__ClockGate>(info);
}

} // namespace IoT_Velmora_NMS
