#include "gen/peripherals/component_memory_mapped_generic_watchdog.h"

#include "gen/board/board_component_factory.h"
#include "gen/debug_adaptor_rows.h"

namespace IoT_Velmora_NMS {

Component__MemoryMappedGenericWatchdog::Component__MemoryMappedGenericWatchdog(const char* name, ke::SimulationContext* context,
                                                                               const ke::Params& params)
    : KelvorComponent(name, context, params, nullptr)
{
    setDebugAdaptorSettings(Component__MemoryMappedGenericWatchdog_TUVO);
    publishPorts(externalPorts(ports_).data());
}

Component__MemoryMappedGenericWatchdog::~Component__MemoryMappedGenericWatchdog() = default;

ke::ComponentFactory* MemoryMappedGenericWatchdog_GetFactory()
{
    static const eslapi::TUVOTargetInfo_t info = boardTargetInfo("MemoryMappedGenericWatchdog");
    return newBoardFactory<Component__MemoryMappedGenericWatchdog>(info);
}

} // namespace IoT_Velmora_NMS
