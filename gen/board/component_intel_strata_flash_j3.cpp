#include "gen/board/component_intel_strata_flash_j3.h"

#include "gen/board/board_component_factory.h"
#include "gen/debug_adaptor_rows.h"

namespace IoT_Velmora_NMS {

Component__IntelStrataFlashJ3::Component__IntelStrataFlashJ3(const char* name, ke::SimulationContext* context, const ke::Params& params)
    : KelvorComponent(name, context, params, nullptr)
{
    setDebugAdaptorSettings(Component__IntelStrataFlashJ3_TUVO);
    publishPorts(externalPorts(ports_).data());
}

Component__IntelStrataFlashJ3::~Component__IntelStrataFlashJ3() = default;

ke::ComponentFactory* IntelStrataFlashJ3_GetFactory()
{
    static const eslapi::TUVOTargetInfo_t info = boardTargetInfo("IntelStrataFlashJ3");
    return newBoardFactory<Component__IntelStrataFlashJ3>(info);
}

} // namespace IoT_Velmora_NMS
