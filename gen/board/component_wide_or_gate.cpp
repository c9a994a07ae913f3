/*
 * Sets up the component by choosing its debug-adaptor settings and publishing its external ports,
 * and builds factories for it from target information that is made on the first call and shared by
 * later ones.
 */
#include "gen/board/component_wide_or_gate.h"

#include "gen/board/board_component_factory.h"
#include "gen/debug_adaptor_rows.h"

namespace IoT_Velmora_NMS {

Component__WideOrGate::Component__WideOrGate(const char* name, ke::SimulationContext* context,
                                             const ke::Params& params)
    : KelvorComponent(name, context, params, nullptr)
{
    setDebugAdaptorSettings(Component__WideOrGate_TUVO);
    publishPorts(externalPorts(ports_).data());
}

Component__WideOrGate::~Component__WideOrGate() = default;

ke::ComponentFactory* WideOrGate_GetFactory()
{
    static const eslapi::TUVOTargetInfo_t info = boardTargetInfo("WideOrGate");
    return newBoardFactory<Component__WideOrGate>(info);
}

} // namespace IoT_Velmora_NMS
