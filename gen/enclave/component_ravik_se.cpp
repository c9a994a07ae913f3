#include "gen/enclave/component_ravik_se.h"

#include "gen/board/board_component_factory.h"
#include "gen/debug_adaptor_rows.h"

namespace IoT_Velmora_NMS {

Component__Ravik_SE::Component__Ravik_SE(const char* name, ke::SimulationContext* context,
                                         const ke::Params& params)
    : KelvorComponent(name, context, params, nullptr)
{
    setDebugAdaptorSettings(Component__Ravik_SE_TUVO);
    publishPorts(externalPorts(ports_).data());
}

Component__Ravik_SE::~Component__Ravik_SE() = default;

ke::ComponentFactory* Ravik_SE_GetFactory()
{
    static const eslapi::TUVOTargetInfo_t info = boardTargetInfo("Ravik_SE");
    return newBoardFactory<Component__Ravik_SE>(info);
}

} // namespace IoT_Velmora_NMS
