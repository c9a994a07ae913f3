#pragma once
// The multi-threading wrappers of the host peripheral and clock-tree components,
// IoT_Velmora_NMS::MT::Component__X: each mirrors its component's ports and
// connects the external ones by name (framework/kelvor/mt_component_wrapper.h).

#include "framework/kelvor/mt_component_wrapper.h"
#include "gen/peripherals/component_clock_gate.h"
#include "gen/peripherals/component_clock_selector.h"
#include "gen/peripherals/component_counter_module.h"
#include "gen/peripherals/component_frequency_probe.h"
#include "gen/peripherals/component_lasko_timer.h"
#include "gen/peripherals/component_lasko_watchdog.h"
#include "gen/peripherals/component_memory_mapped_generic_timer.h"
#include "gen/peripherals/component_memory_mapped_generic_watchdog.h"
#include "gen/peripherals/component_switched_clock_control.h"
#include "gen/peripherals/component_tavel_uart.h"

namespace IoT_Velmora_NMS {
namespace MT {

using Component__Tavel_Uart = ke::MTComponentWrapper<IoT_Velmora_NMS::Component__Tavel_Uart>;
using Component__MemoryMappedGenericTimer = ke::MTComponentWrapper<IoT_Velmora_NMS::Component__MemoryMappedGenericTimer>;
using Component__MemoryMappedGenericWatchdog = ke::MTComponentWrapper<IoT_Velmora_NMS::Component__MemoryMappedGenericWatchdog>;
using Component__Lasko_Timer = ke::MTComponentWrapper<IoT_Velmora_NMS::Component__Lasko_Timer>;
using Component__Lasko_Watchdog = ke::MTComponentWrapper<IoT_Velmora_NMS::Component__Lasko_Watchdog>;
using Component__CounterModule = ke::MTComponentWrapper<IoT_Velmora_NMS::Component__CounterModule>;
using Component__ClockSelector = ke::MTComponentWrapper<IoT_Velmora_NMS::Component__ClockSelector>;
using Component__ClockGate = ke::MTComponentWrapper<IoT_Velmora_NMS::Component__ClockGate>;
using Component__SwitchedClockControl = ke::MTComponentWrapper<IoT_Velmora_NMS::Component__SwitchedClockControl>;
using Component__FrequencyProbe = ke::MTComponentWrapper<IoT_Velmora_NMS::Component__FrequencyProbe>;

} // namespace MT
} // namespace IoT_Velmora_NMS
