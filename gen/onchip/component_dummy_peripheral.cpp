#include "gen/onchip/component_dummy_peripheral.h"

#include "gen/board/board_component_factory.h"
#include "gen/debug_adaptor_rows.h"

namespace IoT_Velmora_NMS {

Component__DummyPeripheral::Component__DummyPeripheral(const char* name, ke::SimulationContext* context,
                                                       const ke::Params& params)
    : KelvorComponent(name, context, params, nullptr)
{
    setDebugAdaptorSettings(Component__DummyPeripheral_TUVO);
    publishPorts(externalPorts(ports_).data());
}

Component__DummyPeripheral::~Component__DummyPeripheral() = default;

ke::ComponentFactory* DummyPeripheral_GetFactory()
{
    static const eslapi::TUVOTargetInfo_t info = boardTargetInfo("DummyPeripheral");
    return newBoardFactory<Component__DummyPeripheral>(info);
}

} // namespace IoT_Velmora_NMS
