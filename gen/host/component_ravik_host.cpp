#include "gen/host/component_ravik_host.h"

#include "gen/board/board_component_factory.h"
#include "gen/debug_adaptor_rows.h"

namespace IoT_Velmora_NMS {

Component__Ravik_Host::Component__Ravik_Host(const char* name, ke::SimulationContext* context,
                                             const ke::Params& params)
    : KelvorComponent(name, context, params, nullptr)
{
    setDebugAdaptorSettings(Component__Ravik_Host_TUVO);
    publishPorts(externalPorts(ports_).data());
}

Component__Ravik_Host::~Component__Ravik_Host() = default;

ke::ComponentFactory* Ravik_Host_GetFactory()
{
    static const eslapi::TUVOTargetInfo_t info = boardTargetInfo("Ravik_Host");
    return newBoardFactory<Component__Ravik_Host>(info);
}

} // namespace IoT_Velmora_NMS
