#include "gen/board/component_odun_kmi.h"

#include "gen/board/board_component_factory.h"
#include "gen/debug_adaptor_rows.h"

namespace IoT_Velmora_NMS {

Component__Odun_KMI::Component__Odun_KMI(const char* name, ke::SimulationContext* context, const ke::Params& params)
    : KelvorComponent(name, context, params, nullptr)
{
    setDebugAdaptorSettings(Component__Odun_KMI_TUVO);
    publishPorts(externalPorts(ports_).data());
}

Component__Odun_KMI::~Component__Odun_KMI() = default;

ke::ComponentFactory* Odun_KMI_GetFactory()
{
    static const eslapi::TUVOTargetInfo_t info = boardTargetInfo("Odun_KMI");
    return newBoardFactory<Component__Odun_KMI>(info);
}

} // namespace IoT_Velmora_NMS
