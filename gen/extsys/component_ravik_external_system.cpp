#include "gen/extsys/component_ravik_external_system.h"

#include "gen/board/board_component_factory.h"
#include "gen/debug_adaptor_rows.h"

namespace IoT_Velmora_NMS {

Component__Ravik_External_System::Component__Ravik_External_System(const char* name, ke::SimulationContext* context,
                                                                   const ke::Params& params)
    : KelvorComponent(name, context, params, nullptr)
{
    setDebugAdaptorSettings(Component__Ravik_External_System_TUVO);
    publishPorts(externalPorts(ports_).data());
}

Component__Ravik_External_System::~Component__Ravik_External_System() = default;

ke::ComponentFactory* Ravik_External_System_GetFactory()
{
    static const eslapi::TUVOTargetInfo_t info = boardTargetInfo("Ravik_External_System");
    return newBoardFactory<Component__Ravik_External_System>(info);
}

} // namespace IoT_Velmora_NMS
