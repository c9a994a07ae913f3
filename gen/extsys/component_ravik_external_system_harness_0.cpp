#include "gen/extsys/component_ravik_external_system_harness_0.h"

#include "gen/board/board_component_factory.h"
#include "gen/debug_adaptor_rows.h"

namespace IoT_Velmora_NMS {

Component__Ravik_External_System_Harness_0::Component__Ravik_External_System_Harness_0(const char* name, ke::SimulationContext* context,
                                                                                       const ke::Params& params)
    : KelvorComponent(name, context, params, nullptr)
{
    setDebugAdaptorSettings(Component__Ravik_External_System_Harness_0_TUVO);
    publishPorts(externalPorts(ports_).data());
}

Component__Ravik_External_System_Harness_0::~Component__Ravik_External_System_Harness_0() = default;

ke::ComponentFactory* Ravik_External_System_Harness_0_GetFactory()
{
    static const eslapi::TUVOTargetInfo_t info = boardTargetInfo("Ravik_External_System_Harness_0");
    return newBoardFactory<Component__Ravik_External_System_Harness_0>(info);
}

} // namespace IoT_Velmora_NMS
