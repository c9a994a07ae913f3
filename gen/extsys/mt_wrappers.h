#pragma once
// The multi-threading wrappers of the external-system components,
// IoT_Velmora_NMS::MT::Component__X: each mirrors its component's ports and
// connects the external ones by name (framework/kelvor/mt_component_wrapper.h).

#include "framework/kelvor/mt_component_wrapper.h"
#include "gen/extsys/component_ravik_external_system.h"
#include "gen/extsys/component_ravik_external_system_harness_0.h"

namespace IoT_Velmora_NMS {
namespace MT {

using Component__Ravik_External_System = ke::MTComponentWrapper<IoT_Velmora_NMS::Component__Ravik_External_System>;
using Component__Ravik_External_System_Harness_0 = ke::MTComponentWrapper<IoT_Velmora_NMS::Component__Ravik_External_System_Harness_0>;

} // namespace MT
} // namespace IoT_Velmora_NMS
