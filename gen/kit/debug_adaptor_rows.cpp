/*
 * Defines one constant record per component type, pairing the type name with a version text and,
 * for two memory components, a view function. The records hold no logic: a component's constructor
 * passes its own record to the base by name, as Brask_RTC's does through setDebugAdaptorSettings.
 * The version texts sit in the unnamed namespace, so they are reachable from outside only through
 * the records. Including the header first matters, because a namespace-scope const is local to its
 * file unless an earlier extern declaration gives it external linkage; without that, the
 * constructors would not link.
 */
#include "gen/kit/debug_adaptor_rows.h"

#include "framework/debug/product_version.h"
#include "gen/board/component_intel_strata_flash_j3.h"
#include "gen/system/component_ram_device.h"

namespace IoT_Velmora_NMS {

namespace {

// The versions the adaptors report; they need not follow the factories'.
constexpr const char* product = ke::productVersionText();
// These are arrays with static storage, so the records can hold plain pointers to them for the
// whole run. Many rows share this one text, so an edit here changes the version of every row that
// names it; to change a single component, point its row at another constant.
const char unreleased[] = "unreleased";
// Shared by three rows: Quarn_Board, Ravik_Host and Ravik_SE_Chassis_CtrlRegs.
const char releasedOne[] = "1.0";
// Used by the IoT_Velmora row alone; it is a real string, not a null pointer, so the version
// column holds a valid pointer in every row.
const char noVersion[] = "";

} // namespace

// The memory components' rows get their views with their memory handlers.
const ke::DebugAdaptorSettings Component__Brask_RTC_TUVO                       = {"Brask_RTC",                       product,     nullptr};
// The rows follow the case-sensitive order of their type names, which puts MMC before
// MemoryMappedGenericTimer and RAMDevice before the Ravik rows. The quoted name repeats the part
// of the constant's name between Component__ and _TUVO; the compiler does not compare the two, so
// a renamed type needs both changed, along with the header.
const ke::DebugAdaptorSettings Component__ClockGate_TUVO                       = {"ClockGate",                       unreleased,  nullptr};
const ke::DebugAdaptorSettings Component__ClockSelector_TUVO                   = {"ClockSelector",                   unreleased,  nullptr};
const ke::DebugAdaptorSettings Component__ClockTimerThread_TUVO                = {"ClockTimerThread",                product,     nullptr};
const ke::DebugAdaptorSettings Component__ClockTimerThread64_TUVO              = {"ClockTimerThread64",              product,     nullptr};
const ke::DebugAdaptorSettings Component__CounterModule_TUVO                   = {"CounterModule",                   unreleased,  nullptr};
const ke::DebugAdaptorSettings Component__DummyPeripheral_TUVO                 = {"DummyPeripheral",                 unreleased,  nullptr};
const ke::DebugAdaptorSettings Component__Fenrik_MCI_TUVO                      = {"Fenrik_MCI",                      unreleased,  nullptr};
const ke::DebugAdaptorSettings Component__FrequencyProbe_TUVO                  = {"FrequencyProbe",                  unreleased,  nullptr};
// One of the two rows with a third column that is not null. Naming memoryView here is why the
// component's own header is included above; the rows with nullptr need no component header.
const ke::DebugAdaptorSettings Component__IntelStrataFlashJ3_TUVO              = {"IntelStrataFlashJ3",              product,     &Component__IntelStrataFlashJ3::memoryView};
// The only row that takes its version from noVersion.
const ke::DebugAdaptorSettings Component__IoT_Velmora_TUVO                     = {"IoT_Velmora",                     noVersion,   nullptr};
const ke::DebugAdaptorSettings Component__Labeller_TUVO                        = {"Labeller",                        unreleased,  nullptr};
const ke::DebugAdaptorSettings Component__Lasko_Timer_TUVO                     = {"Lasko_Timer",                     product,     nullptr};
const ke::DebugAdaptorSettings Component__Lasko_Watchdog_TUVO                  = {"Lasko_Watchdog",                  product,     nullptr};
const ke::DebugAdaptorSettings Component__MMC_TUVO                             = {"MMC",                             product,     nullptr};
const ke::DebugAdaptorSettings Component__MemoryMappedGenericTimer_TUVO        = {"MemoryMappedGenericTimer",        unreleased,  nullptr};
const ke::DebugAdaptorSettings Component__MemoryMappedGenericWatchdog_TUVO     = {"MemoryMappedGenericWatchdog",     unreleased,  nullptr};
const ke::DebugAdaptorSettings Component__Odun_KMI_TUVO                        = {"Odun_KMI",                        product,     nullptr};
const ke::DebugAdaptorSettings Component__PS2Keyboard_TUVO                     = {"PS2Keyboard",                     product,     nullptr};
const ke::DebugAdaptorSettings Component__Quarn_Board_TUVO                     = {"Quarn_Board",                     releasedOne, nullptr};
// The other memory component. Its version is chosen independently of its view: this row says
// unreleased while the flash row reports the product version.
const ke::DebugAdaptorSettings Component__RAMDevice_TUVO                       = {"RAMDevice",                       unreleased,  &Component__RAMDevice::memoryView};
const ke::DebugAdaptorSettings Component__Ravik_Boot_InstructionRegs_TUVO      = {"Ravik_Boot_InstructionRegs",      unreleased,  nullptr};
const ke::DebugAdaptorSettings Component__Ravik_External_System_TUVO           = {"Ravik_External_System",           product,     nullptr};
// The trailing _0 belongs to the type name and has to stay in the string. The harness also differs
// in version from Ravik_External_System, which reports the product version.
const ke::DebugAdaptorSettings Component__Ravik_External_System_Harness_0_TUVO = {"Ravik_External_System_Harness_0", unreleased,  nullptr};
const ke::DebugAdaptorSettings Component__Ravik_Host_TUVO                      = {"Ravik_Host",                      releasedOne, nullptr};
const ke::DebugAdaptorSettings Component__Ravik_Host_System_CtrlRegs_TUVO      = {"Ravik_Host_System_CtrlRegs",      unreleased,  nullptr};
const ke::DebugAdaptorSettings Component__Ravik_Host_System_Id_TUVO            = {"Ravik_Host_System_Id",            unreleased,  nullptr};
const ke::DebugAdaptorSettings Component__Ravik_IORegs_TUVO                    = {"Ravik_IORegs",                    unreleased,  nullptr};
const ke::DebugAdaptorSettings Component__Ravik_SCCRegs_TUVO                   = {"Ravik_SCCRegs",                   unreleased,  nullptr};
const ke::DebugAdaptorSettings Component__Ravik_SE_TUVO                        = {"Ravik_SE",                        product,     nullptr};
// Versions are set type by type, not inherited from an enclosing name: Ravik_SE reports the
// product version, this row 1.0, and the two SE rows after it unreleased.
const ke::DebugAdaptorSettings Component__Ravik_SE_Chassis_CtrlRegs_TUVO       = {"Ravik_SE_Chassis_CtrlRegs",       releasedOne, nullptr};
const ke::DebugAdaptorSettings Component__Ravik_SE_Interrupt_Collator_TUVO     = {"Ravik_SE_Interrupt_Collator",     unreleased,  nullptr};
const ke::DebugAdaptorSettings Component__Ravik_SE_System_CtrlRegs_TUVO        = {"Ravik_SE_System_CtrlRegs",        unreleased,  nullptr};
const ke::DebugAdaptorSettings Component__Ravik_SoC_TUVO                       = {"Ravik_SoC",                       unreleased,  nullptr};
const ke::DebugAdaptorSettings Component__SchedulerThread_TUVO                 = {"SchedulerThread",                 product,     nullptr};
const ke::DebugAdaptorSettings Component__SchedulerThreadEvent_TUVO            = {"SchedulerThreadEvent",            product,     nullptr};
const ke::DebugAdaptorSettings Component__SwitchedClockControl_TUVO            = {"SwitchedClockControl",            unreleased,  nullptr};
const ke::DebugAdaptorSettings Component__Tavel_Uart_TUVO                      = {"Tavel_Uart",                      product,     nullptr};
const ke::DebugAdaptorSettings Component__VisEventRecorder_TUVO                = {"VisEventRecorder",                unreleased,  nullptr};
const ke::DebugAdaptorSettings Component__Visualisation_sdl2_TUVO              = {"Visualisation_sdl2",              unreleased,  nullptr};
const ke::DebugAdaptorSettings Component__WideOrGate_TUVO                      = {"WideOrGate",                      unreleased,  nullptr};
const ke::DebugAdaptorSettings Component__Wyvel_Watchdog_TUVO                  = {"Wyvel_Watchdog",                  product,     nullptr};
const ke::DebugAdaptorSettings Component__Zic_adaptor_TUVO                     = {"Zic_adaptor",                     unreleased,  nullptr};

} // namespace IoT_Velmora_NMS
