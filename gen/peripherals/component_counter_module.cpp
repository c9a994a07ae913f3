#include "gen/peripherals/component_counter_module.h"

#include "gen/board/board_component_factory.h"
#include "gen/debug_adaptor_rows.h"

namespace IoT_Velmora_NMS {

Component__CounterModule::Component__CounterModule(const char* name, ke::SimulationContext* context,
                                                   const ke::Params& params)
    : KelvorComponent(name, context, params, nullptr)
{
    setDebugAdaptorSettings(Component__CounterModule_TUVO);
    publishPorts(externalPorts(ports_).data());
}

Component__CounterModule::~Component__CounterModule() = default;

ke::ComponentFactory* CounterModule_GetFactory()
{
    static const eslapi::TUVOTargetInfo_t info = boardTargetInfo("CounterModule");
    return newBoardFactory<Component__CounterModule>(info);
}

} // namespace IoT_Velmora_NMS
