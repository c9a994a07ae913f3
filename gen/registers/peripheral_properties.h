#pragma once
// The component properties every generated peripheral carries, with its own
// name, type and description: a table for the KelvorComponent constructor.

#include "framework/kelvor/kelvor_component.h"

#include <vector>

namespace IoT_Velmora_NMS {

// The entries in key order, ended by a null entry; the texts must outlive
// the table (string literals).
std::vector<KelvorComponent::PropertyEntry> peripheralProperties(const char* name, const char* type,
                                                                 const char* description, const char* version);

} // namespace IoT_Velmora_NMS
