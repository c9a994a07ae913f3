#pragma once
// The multi-threading wrappers of the host peripheral and clock-tree components,
// IoT_Velmora_NMS::MT::Component__X: each mirrors its component's ports and
// connects the external ones by name (framework/kelvor/mt_component_wrapper.h).

#include "framework/kelvor/mt_component_wrapper.h"
#include "gen/peripherals/component_clock_gate.h"
#include "gen/peripherals/component_counter_module.h"
#include "gen/peripherals/component_lasko_timer.h"
#include "gen/peripherals/component_lasko_watchdog.h"

namespace IoT_Velmora_NMS {
namespace MT {

using Component__Lasko_Timer = ke::MTComponentWrapper<IoT_Velmora_NMS::Component__Lasko_Timer>;
using Component__Lasko_Watchdog = ke::MTComponentWrapper<IoT_Velmora_NMS::Component__Lasko_Watchdog>;
using Component__CounterModule = ke::MTComponentWrapper<IoT_Velmora_NMS::Component__CounterModule>;
using Component__ClockGate = ke::MTComponentWrapper<IoT_Velmora_NMS::Component__ClockGate>;

} // namespace MT
} // namespace IoT_Velmora_NMS
