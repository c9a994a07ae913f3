#include "gen/visualisation/component_visualisation_sdl2.h"

#include "gen/board/board_component_factory.h"
#include "gen/debug_adaptor_rows.h"

namespace IoT_Velmora_NMS {

Component__Visualisation_sdl2::Component__Visualisation_sdl2(const char* name, ke::SimulationContext* context,
                                                             const ke::Params& params)
    : KelvorComponent(name, context, params, nullptr)
{
    setDebugAdaptorSettings(Component__Visualisation_sdl2_TUVO);
    publishPorts(externalPorts(ports_).data());
}

Component__Visualisation_sdl2::~Component__Visualisation_sdl2() = default;

ke::ComponentFactory* Visualisation_sdl2_GetFactory()
{
    static const eslapi::TUVOTargetInfo_t info = boardTargetInfo("Visualisation_sdl2");
    return newBoardFactory<Component__Visualisation_sdl2>(info);
}

} // namespace IoT_Velmora_NMS
