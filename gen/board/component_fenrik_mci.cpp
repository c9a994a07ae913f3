#include "gen/board/component_fenrik_mci.h"

#include "gen/board/board_component_factory.h"
#include "gen/debug_adaptor_rows.h"

namespace IoT_Velmora_NMS {

Component__Fenrik_MCI::Component__Fenrik_MCI(const char* name, ke::SimulationContext* context, const ke::Params& params)
    : KelvorComponent(name, context, params, nullptr)
{
    setDebugAdaptorSettings(Component__Fenrik_MCI_TUVO);
    publishPorts(externalPorts(ports_).data());
}

Component__Fenrik_MCI::~Component__Fenrik_MCI() = default;

ke::ComponentFactory* Fenrik_MCI_GetFactory()
{
    static const eslapi::TUVOTargetInfo_t info = boardTargetInfo("Fenrik_MCI");
    return newBoardFactory<Component__Fenrik_MCI>(info);
}

} // namespace IoT_Velmora_NMS
