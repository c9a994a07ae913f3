// The top-level system and its factory, the program's entry to the platform
// (built into the program, not into velmora_gen, so that test programs can
// bring a top-level factory of their own).
#include "gen/board/component_iot_velmora.h"

#include "gen/board/board_component_factory.h"
#include "gen/debug_adaptor_rows.h"
#include "host/build_version.h"

namespace IoT_Velmora_NMS {

namespace {

const KelvorComponent::PropertyEntry k_properties[] = {
    {"component_name", "IoT_Velmora", 0},
    {"component_type", "System", 0},
    {"description", "IoT subsystem", 0},
    {"executes_software", "0", 0},
    {"version", ke::buildVersionText, 0},
    {nullptr, nullptr, 0},
};

} // namespace

Component__IoT_Velmora::Component__IoT_Velmora(const char* name, ke::SimulationContext* context,
                                               const ke::Params& params)
    : KelvorComponent(name, context, params, k_properties)
{
    setDebugAdaptorSettings(Component__IoT_Velmora_TUVO);
    publishPorts(externalPorts(ports_).data());
}

Component__IoT_Velmora::~Component__IoT_Velmora() = default;

ke::ComponentFactory* IoT_Velmora_GetFactory()
{
    static const eslapi::TUVOTargetInfo_t info(0, "IoT_Velmora", "", ke::buildVersionText, "IoT subsystem",
                                               "System", 0, false, 0, nullptr, 0, nullptr, false);
    return newBoardFactory<Component__IoT_Velmora>(info);
}

} // namespace IoT_Velmora_NMS
