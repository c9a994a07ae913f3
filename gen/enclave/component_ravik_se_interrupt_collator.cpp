#include "gen/enclave/component_ravik_se_interrupt_collator.h"

#include "gen/board/board_component_factory.h"
#include "gen/debug_adaptor_rows.h"

namespace IoT_Velmora_NMS {

Component__Ravik_SE_Interrupt_Collator::Component__Ravik_SE_Interrupt_Collator(const char* name, ke::SimulationContext* context,
                                                                               const ke::Params& params)
    : KelvorComponent(name, context, params, nullptr)
{
    setDebugAdaptorSettings(Component__Ravik_SE_Interrupt_Collator_TUVO);
    publishPorts(externalPorts(ports_).data());
}

Component__Ravik_SE_Interrupt_Collator::~Component__Ravik_SE_Interrupt_Collator() = default;

ke::ComponentFactory* Ravik_SE_Interrupt_Collator_GetFactory()
{
    static const eslapi::TUVOTargetInfo_t info = boardTargetInfo("Ravik_SE_Interrupt_Collator");
    return newBoardFactory<Component__Ravik_SE_Interrupt_Collator>(info);
}

} // namespace IoT_Velmora_NMS
