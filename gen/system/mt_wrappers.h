#pragma once
// The multi-threading wrappers of the top-level system, the board and the
// system's own parts, IoT_Velmora_NMS::MT::Component__X: each mirrors its
// component's ports and connects the external ones by name
// (framework/kelvor/mt_component_wrapper.h).

#include "framework/kelvor/mt_component_wrapper.h"
#include "gen/system/component_iot_velmora.h"
#include "gen/system/component_quarn_board.h"
#include "gen/system/component_ram_device.h"
#include "gen/system/component_wide_or_gate.h"

namespace IoT_Velmora_NMS {
namespace MT {

using Component__IoT_Velmora = ke::MTComponentWrapper<IoT_Velmora_NMS::Component__IoT_Velmora>;
using Component__Quarn_Board = ke::MTComponentWrapper<IoT_Velmora_NMS::Component__Quarn_Board>;
using Component__RAMDevice = ke::MTComponentWrapper<IoT_Velmora_NMS::Component__RAMDevice>;
using Component__WideOrGate = ke::MTComponentWrapper<IoT_Velmora_NMS::Component__WideOrGate>;

} // namespace MT
} // namespace IoT_Velmora_NMS
