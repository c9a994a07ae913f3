#include "gen/board/component_ram_device.h"

#include "gen/board/board_component_factory.h"
#include "gen/debug_adaptor_rows.h"

namespace IoT_Velmora_NMS {

Component__RAMDevice::Component__RAMDevice(const char* name, ke::SimulationContext* context, const ke::Params& params)
    : KelvorComponent(name, context, params, nullptr)
{
    setDebugAdaptorSettings(Component__RAMDevice_TUVO);
    publishPorts(externalPorts(ports_).data());
}

Component__RAMDevice::~Component__RAMDevice() = default;

ke::ComponentFactory* RAMDevice_GetFactory()
{
    static const eslapi::TUVOTargetInfo_t info = boardTargetInfo("RAMDevice");
    return newBoardFactory<Component__RAMDevice>(info);
}

} // namespace IoT_Velmora_NMS
