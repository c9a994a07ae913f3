#include "gen/board/component_ps2_keyboard.h"

#include "gen/board/board_component_factory.h"
#include "gen/debug_adaptor_rows.h"

namespace IoT_Velmora_NMS {

Component__PS2Keyboard::Component__PS2Keyboard(const char* name, ke::SimulationContext* context, const ke::Params& params)
    : KelvorComponent(name, context, params, nullptr)
{
    setDebugAdaptorSettings(Component__PS2Keyboard_TUVO);
    publishPorts(externalPorts(ports_).data());
}

Component__PS2Keyboard::~Component__PS2Keyboard() = default;

ke::ComponentFactory* PS2Keyboard_GetFactory()
{
    static const eslapi::TUVOTargetInfo_t info = boardTargetInfo("PS2Keyboard");
    return newBoardFactory<Component__PS2Keyboard>(info);
}

} // namespace IoT_Velmora_NMS
