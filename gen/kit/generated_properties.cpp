/*
 * Builds a component's property table from two fixed blocks, with the identity's texts filled in
 * and one optional row between them.
 */
#include "gen/kit/generated_properties.h"

namespace IoT_Velmora_NMS {

std::vector<KelvorComponent::PropertyEntry> generatedProperties(const GeneratedIdentity& identity)
{
    const KelvorComponent::PropertyEntry before[] = {
        {"component_name", identity.componentName, 0},
        {"component_type", identity.componentType, 0},
        {"debugger_name", "", 0},
        {"debugger_start_command", "", 0},
        {"default_view", "auto", 0},
        {"deprecated", "0", 0},
        {"description", identity.description, 0},
    };
    const KelvorComponent::PropertyEntry after[] = {
        {"documentation_file", identity.documentationFile, 0},
        {"dso_safe", "1", 0},
        {"executes_software", "0", 0},
        {"expose_extern_sub_component_tuvo", "1", 0},
        {"factory_namespace", "", 0},
        {"has_tuvo", "1", 0},
        {"has_implicit_clk_in", "1", 0},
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
        {"version", identity.version, 0},
    };
    // The blocks are split after description because distribution_number, when present, belongs
    // between it and documentation_file. The result has 7 + 21 rows and the end row, 29 in all, or
    // 30 with the number.
    std::vector<KelvorComponent::PropertyEntry> rows(std::begin(before), std::end(before));
    if (identity.distributionNumber != nullptr)
        rows.push_back({"distribution_number", identity.distributionNumber, 0});
    rows.insert(rows.end(), std::begin(after), std::end(after));
    // The caller may pass on only data(), as Brask_RTC does, so this null row is what tells a
    // reader where the table ends.
    rows.push_back({nullptr, nullptr, 0});
    return rows;
}

} // namespace IoT_Velmora_NMS
