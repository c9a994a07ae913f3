// The top-level system IoT_Velmora as it stands until the platform's
// components exist: a generated-style component without children, ports or
// parameters of its own, so the program builds, runs and ends as the whole
// system will. The generated composition replaces this file.
#include "gen/iot_velmora_get_factory.h"

#include "framework/generated_component_factory.h"
#include "framework/tuvo_types.h"
#include "framework/kelvor/kelvor_component.h"
#include "host/build_version.h"

namespace IoT_Velmora_NMS {

namespace {

const KelvorComponent::PropertyEntry k_properties[] = {
    {"component_name", "IoT_Velmora", 0},
    {"component_type", "System", 0},
    {"description", "IoT subsystem (no components yet)", 0},
    {"executes_software", "0", 0},
    {"version", ke::buildVersionText, 0},
    {nullptr, nullptr, 0},
};

const eslapi::TUVOTargetInfo_t& target_info()
{
    static const eslapi::TUVOTargetInfo_t info(0, "IoT_Velmora", "", ke::buildVersionText,
                                               "IoT subsystem (no components yet)", "System", 0, 0, 0, nullptr, 0,
                                               nullptr, 0);
    return info;
}

} // namespace

class Component__IoT_Velmora : public KelvorComponent {
public:
    Component__IoT_Velmora(const char* name, ke::SimulationContext* context, const ke::Params& params)
        : KelvorComponent(name, context, params, k_properties)
    {
    }
};

ke::ComponentFactory* IoT_Velmora_GetFactory()
{
    return new ke::GeneratedComponentFactory<Component__IoT_Velmora>(target_info(), nullptr, 0);
}

} // namespace IoT_Velmora_NMS
