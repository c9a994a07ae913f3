#include "gen/onchip/component_brask_rtc.h"

#include "gen/board/board_component_factory.h"
#include "gen/debug_adaptor_rows.h"

namespace IoT_Velmora_NMS {

Component__Brask_RTC::Component__Brask_RTC(const char* name, ke::SimulationContext* context,
                                           const ke::Params& params)
    : KelvorComponent(name, context, params, nullptr)
{
    setDebugAdaptorSettings(Component__Brask_RTC_TUVO);
    publishPorts(externalPorts(ports_).data());
}

Component__Brask_RTC::~Component__Brask_RTC() = default;

ke::ComponentFactory* Brask_RTC_GetFactory()
{
    static const eslapi::TUVOTargetInfo_t info = boardTargetInfo("Brask_RTC");
    return newBoardFactory<Component__Brask_RTC>(info);
}

} // namespace IoT_Velmora_NMS
