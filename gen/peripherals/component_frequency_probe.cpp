#include "gen/peripherals/component_frequency_probe.h"

#include "gen/board/board_component_factory.h"
#include "gen/debug_adaptor_rows.h"

namespace IoT_Velmora_NMS {

Component__FrequencyProbe::Component__FrequencyProbe(const char* name, ke::SimulationContext* context,
                                                     const ke::Params& params)
    : KelvorComponent(name, context, params, nullptr)
{
    setDebugAdaptorSettings(Component__FrequencyProbe_TUVO);
    publishPorts(externalPorts(ports_).data());
}

Component__FrequencyProbe::~Component__FrequencyProbe() = default;

ke::ComponentFactory* FrequencyProbe_GetFactory()
{
    static const eslapi::TUVOTargetInfo_t info = boardTargetInfo("FrequencyProbe");
    return newBoardFactory<Component__FrequencyProbe>(info);
}

} // namespace IoT_Velmora_NMS
