/*
 * Gives the adaptor records external linkage, so that a component's source can name its record
 * without seeing the texts or the view behind it. The matching source file includes this header
 * before defining them, and both sides must agree on name and type. Adding a component type takes
 * a declaration here, a definition there and a constructor that hands the record over.
 */
#pragma once
// The debug adaptor row of every generated component type: the type name
// and version its adaptor reports, and the memory view of the memory
// components. Each component's constructor hands its row to the base,
// whose configure makes the adaptor from it.

#include "framework/debug/debug_adaptor_settings.h"

namespace IoT_Velmora_NMS {

// Only a declaration: using a record that has no definition compiles and fails at link time. A
// definition without its line here fails the same way for users elsewhere, since the const would
// then stay local to its source file.
extern const ke::DebugAdaptorSettings Component__Brask_RTC_TUVO;
extern const ke::DebugAdaptorSettings Component__ClockGate_TUVO;
extern const ke::DebugAdaptorSettings Component__ClockSelector_TUVO;
extern const ke::DebugAdaptorSettings Component__ClockTimerThread_TUVO;
extern const ke::DebugAdaptorSettings Component__ClockTimerThread64_TUVO;
extern const ke::DebugAdaptorSettings Component__CounterModule_TUVO;
extern const ke::DebugAdaptorSettings Component__DummyPeripheral_TUVO;
extern const ke::DebugAdaptorSettings Component__Fenrik_MCI_TUVO;
extern const ke::DebugAdaptorSettings Component__FrequencyProbe_TUVO;
// This record and the RAMDevice one carry a memory view; the type is the same for all, so the
// difference shows only in the definitions.
extern const ke::DebugAdaptorSettings Component__IntelStrataFlashJ3_TUVO;
extern const ke::DebugAdaptorSettings Component__IoT_Velmora_TUVO;
extern const ke::DebugAdaptorSettings Component__Labeller_TUVO;
extern const ke::DebugAdaptorSettings Component__Lasko_Timer_TUVO;
extern const ke::DebugAdaptorSettings Component__Lasko_Watchdog_TUVO;
extern const ke::DebugAdaptorSettings Component__MMC_TUVO;
extern const ke::DebugAdaptorSettings Component__MemoryMappedGenericTimer_TUVO;
extern const ke::DebugAdaptorSettings Component__MemoryMappedGenericWatchdog_TUVO;
extern const ke::DebugAdaptorSettings Component__Odun_KMI_TUVO;
extern const ke::DebugAdaptorSettings Component__PS2Keyboard_TUVO;
extern const ke::DebugAdaptorSettings Component__Quarn_Board_TUVO;
extern const ke::DebugAdaptorSettings Component__RAMDevice_TUVO;
extern const ke::DebugAdaptorSettings Component__Ravik_Boot_InstructionRegs_TUVO;
extern const ke::DebugAdaptorSettings Component__Ravik_External_System_TUVO;
extern const ke::DebugAdaptorSettings Component__Ravik_External_System_Harness_0_TUVO;
extern const ke::DebugAdaptorSettings Component__Ravik_Host_TUVO;
extern const ke::DebugAdaptorSettings Component__Ravik_Host_System_CtrlRegs_TUVO;
extern const ke::DebugAdaptorSettings Component__Ravik_Host_System_Id_TUVO;
extern const ke::DebugAdaptorSettings Component__Ravik_IORegs_TUVO;
extern const ke::DebugAdaptorSettings Component__Ravik_SCCRegs_TUVO;
extern const ke::DebugAdaptorSettings Component__Ravik_SE_TUVO;
extern const ke::DebugAdaptorSettings Component__Ravik_SE_Chassis_CtrlRegs_TUVO;
extern const ke::DebugAdaptorSettings Component__Ravik_SE_Interrupt_Collator_TUVO;
extern const ke::DebugAdaptorSettings Component__Ravik_SE_System_CtrlRegs_TUVO;
extern const ke::DebugAdaptorSettings Component__Ravik_SoC_TUVO;
extern const ke::DebugAdaptorSettings Component__SchedulerThread_TUVO;
extern const ke::DebugAdaptorSettings Component__SchedulerThreadEvent_TUVO;
extern const ke::DebugAdaptorSettings Component__SwitchedClockControl_TUVO;
extern const ke::DebugAdaptorSettings Component__Tavel_Uart_TUVO;
extern const ke::DebugAdaptorSettings Component__VisEventRecorder_TUVO;
extern const ke::DebugAdaptorSettings Component__Visualisation_sdl2_TUVO;
extern const ke::DebugAdaptorSettings Component__WideOrGate_TUVO;
extern const ke::DebugAdaptorSettings Component__Wyvel_Watchdog_TUVO;
// Keep new entries in the same name order as the definitions, which makes a missing partner easy
// to spot.
extern const ke::DebugAdaptorSettings Component__Zic_adaptor_TUVO;

} // namespace IoT_Velmora_NMS
