#include "gen/onchip/component_zic_adaptor.h"

#include "gen/board/board_component_factory.h"
#include "gen/debug_adaptor_rows.h"

namespace IoT_Velmora_NMS {

Component__Zic_adaptor::Component__Zic_adaptor(const char* name, ke::SimulationContext* context,
                                               const ke::Params& params)
    : KelvorComponent(name, context, params, nullptr)
{
    setDebugAdaptorSettings(Component__Zic_adaptor_TUVO);
    publishPorts(externalPorts(ports_).data());
}

Component__Zic_adaptor::~Component__Zic_adaptor() = default;

ke::ComponentFactory* Zic_adaptor_GetFactory()
{
    static const eslapi::TUVOTargetInfo_t info = boardTargetInfo("Zic_adaptor");
    return newBoardFactory<Component__Zic_adaptor>(info);
}

} // namespace IoT_Velmora_NMS
