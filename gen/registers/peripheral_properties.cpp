#include "gen/registers/peripheral_properties.h"

namespace IoT_Velmora_NMS {

std::vector<KelvorComponent::PropertyEntry> peripheralProperties(const char* name, const char* type,
                                                                 const char* description, const char* version)
{
    return {
        {"component_name", name, 0},
        {"component_type", type, 0},
        {"debugger_name", "", 0},
        {"debugger_start_command", "", 0},
        {"default_view", "auto", 0},
        {"deprecated", "0", 0},
        {"description", description, 0},
        {"documentation_file", "", 0},
        {"dso_safe", "1", 0},
        {"executes_software", "0", 0},
        {"expose_extern_sub_component_tuvo", "1", 0},
        {"factory_namespace", "", 0},
        {"has_implicit_clk_in", "1", 0},
        {"has_tuvo", "1", 0},
        {"hidden", "0", 0},
        {"hwversion", "", 0},
        {"icon_file", "", 0},
        {"ip_provider", "", 0},
        {"is_single_stepped", "0", 0},
        {"loadfile_extension", "", 0},
        {"modelquality", "", 0},
        {"mtdomains", "", 0},
        {"mtdomains_tool_config", "", 0},
        {"package", "", 0},
        {"resources_are_public", "0", 0},
        {"small_icon_file", "", 0},
        {"variant", "", 0},
        {"version", version, 0},
        {nullptr, nullptr, 0},
    };
}

} // namespace IoT_Velmora_NMS
