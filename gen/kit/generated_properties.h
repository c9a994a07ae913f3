#pragma once
// The property table every generated component hands its base: one list of
// rows from component_name to version, of which a component states only
// the values that are its own.

#include "framework/kelvor/kelvor_component.h"

#include <vector>

namespace IoT_Velmora_NMS {

struct GeneratedIdentity {
    const char* componentName;
    const char* componentType;
    const char* description;
    const char* documentationFile;
    const char* version;
    // The top-level system's build number; null leaves the row out.
    const char* distributionNumber;
};

// The rows in their fixed order, ended by a null entry. The texts are
// referenced, not copied.
std::vector<KelvorComponent::PropertyEntry> generatedProperties(const GeneratedIdentity& identity);

} // namespace IoT_Velmora_NMS
