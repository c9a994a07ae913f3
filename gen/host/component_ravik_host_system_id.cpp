#include "gen/host/component_ravik_host_system_id.h"

#include "gen/board/board_component_factory.h"
#include "gen/debug_adaptor_rows.h"

namespace IoT_Velmora_NMS {

Component__Ravik_Host_System_Id::Component__Ravik_Host_System_Id(const char* name, ke::SimulationContext* context,
                                                                 const ke::Params& params)
    : KelvorComponent(name, context, params, nullptr)
{
    setDebugAdaptorSettings(Component__Ravik_Host_System_Id_TUVO);
    publishPorts(externalPorts(ports_).data());
}

Component__Ravik_Host_System_Id::~Component__Ravik_Host_System_Id() = default;

ke::ComponentFactory* Ravik_Host_System_Id_GetFactory()
{
    static const eslapi::TUVOTargetInfo_t info = boardTargetInfo("Ravik_Host_System_Id");
    return newBoardFactory<Component__Ravik_Host_System_Id>(info);
}

} // namespace IoT_Velmora_NMS
