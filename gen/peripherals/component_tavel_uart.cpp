#include "gen/peripherals/component_tavel_uart.h"

#include "gen/board/board_component_factory.h"
#include "gen/debug_adaptor_rows.h"

namespace IoT_Velmora_NMS {

Component__Tavel_Uart::Component__Tavel_Uart(const char* name, ke::SimulationContext* context,
                                             const ke::Params& params)
    : KelvorComponent(name, context, params, nullptr)
{
    setDebugAdaptorSettings(Component__Tavel_Uart_TUVO);
    publishPorts(externalPorts(ports_).data());
}

Component__Tavel_Uart::~Component__Tavel_Uart() = default;

ke::ComponentFactory* Tavel_Uart_GetFactory()
{
    static const eslapi::TUVOTargetInfo_t info = boardTargetInfo("Tavel_Uart");
    return newBoardFactory<Component__Tavel_Uart>(info);
}

} // namespace IoT_Velmora_NMS
