#include "gen/board/component_quarn_board.h"

#include "gen/board/board_component_factory.h"
#include "gen/debug_adaptor_rows.h"

namespace IoT_Velmora_NMS {

Component__Quarn_Board::Component__Quarn_Board(const char* name, ke::SimulationContext* context, const ke::Params& params)
    : KelvorComponent(name, context, params, nullptr)
{
    setDebugAdaptorSettings(Component__Quarn_Board_TUVO);
    publishPorts(externalPorts(ports_).data());
}

Component__Quarn_Board::~Component__Quarn_Board() = default;

ke::ComponentFactory* Quarn_Board_GetFactory()
{
    static const eslapi::TUVOTargetInfo_t info = boardTargetInfo("Quarn_Board");
    return newBoardFactory<Component__Quarn_Board>(info);
}

} // namespace IoT_Velmora_NMS
