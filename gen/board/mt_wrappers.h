#pragma once
// The multi-threading wrappers of the board devices and of the scheduler
// thread and threaded timer components, IoT_Velmora_NMS::MT::Component__X:
// each mirrors its component's ports and connects the external ones by name
// (framework/kelvor/mt_component_wrapper.h).

#include "framework/kelvor/mt_component_wrapper.h"
#include "gen/board/component_clock_timer_thread.h"
#include "gen/board/component_clock_timer_thread64.h"
#include "gen/board/component_fenrik_mci.h"
#include "gen/board/component_intel_strata_flash_j3.h"
#include "gen/board/component_mmc.h"
#include "gen/board/component_odun_kmi.h"
#include "gen/board/component_ps2_keyboard.h"
#include "gen/board/component_scheduler_thread.h"
#include "gen/board/component_scheduler_thread_event.h"
#include "gen/board/component_wyvel_watchdog.h"

namespace IoT_Velmora_NMS {
namespace MT {

using Component__ClockTimerThread64 = ke::MTComponentWrapper<IoT_Velmora_NMS::Component__ClockTimerThread64>;
using Component__ClockTimerThread = ke::MTComponentWrapper<IoT_Velmora_NMS::Component__ClockTimerThread>;
using Component__IntelStrataFlashJ3 = ke::MTComponentWrapper<IoT_Velmora_NMS::Component__IntelStrataFlashJ3>;
using Component__MMC = ke::MTComponentWrapper<IoT_Velmora_NMS::Component__MMC>;
using Component__Odun_KMI = ke::MTComponentWrapper<IoT_Velmora_NMS::Component__Odun_KMI>;
using Component__Fenrik_MCI = ke::MTComponentWrapper<IoT_Velmora_NMS::Component__Fenrik_MCI>;
using Component__PS2Keyboard = ke::MTComponentWrapper<IoT_Velmora_NMS::Component__PS2Keyboard>;
using Component__Wyvel_Watchdog = ke::MTComponentWrapper<IoT_Velmora_NMS::Component__Wyvel_Watchdog>;
using Component__SchedulerThread = ke::MTComponentWrapper<IoT_Velmora_NMS::Component__SchedulerThread>;
using Component__SchedulerThreadEvent = ke::MTComponentWrapper<IoT_Velmora_NMS::Component__SchedulerThreadEvent>;

} // namespace MT
} // namespace IoT_Velmora_NMS
