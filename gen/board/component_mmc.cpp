#include "gen/board/component_mmc.h"

#include "gen/board/board_component_factory.h"
#include "gen/debug_adaptor_rows.h"

namespace IoT_Velmora_NMS {

Component__MMC::Component__MMC(const char* name, ke::SimulationContext* context, const ke::Params& params)
    : KelvorComponent(name, context, params, nullptr)
{
    setDebugAdaptorSettings(Component__MMC_TUVO);
    publishPorts(externalPorts(ports_).data());
}

Component__MMC::~Component__MMC() = default;

ke::ComponentFactory* MMC_GetFactory()
{
    static const eslapi::TUVOTargetInfo_t info = boardTargetInfo("MMC");
    return newBoardFactory<Component__MMC>(info);
}

} // namespace IoT_Velmora_NMS
