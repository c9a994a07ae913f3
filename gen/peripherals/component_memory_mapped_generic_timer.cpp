#include "gen/peripherals/component_memory_mapped_generic_timer.h"

#include "gen/board/board_component_factory.h"
#include "gen/debug_adaptor_rows.h"

namespace IoT_Velmora_NMS {

Component__MemoryMappedGenericTimer::Component__MemoryMappedGenericTimer(const char* name, ke::SimulationContext* context,
                                                                         const ke::Params& params)
    : KelvorComponent(name, context, params, nullptr)
{
    setDebugAdaptorSettings(Component__MemoryMappedGenericTimer_TUVO);
    publishPorts(externalPorts(ports_).data());
}

Component__MemoryMappedGenericTimer::~Component__MemoryMappedGenericTimer() = default;

ke::ComponentFactory* MemoryMappedGenericTimer_GetFactory()
{
    static const eslapi::TUVOTargetInfo_t info = boardTargetInfo("MemoryMappedGenericTimer");
    return newBoardFactory<Component__MemoryMappedGenericTimer>(info);
}

} // namespace IoT_Velmora_NMS
