/*
 * Keeps the one table that the board component tests loop over, pairing each type name with its
 * factory accessor and the port names expected of it.
 */
#include "board_cases.h"

#include "gen/board/mt_wrappers.h"

using namespace IoT_Velmora_NMS;

const std::vector<FactoryCase>& boardCases()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. An array port is listed element by element, as MCIINTR[0] and MCIINTR[1], because its
    // bare name looks up nothing.
    static const std::vector<FactoryCase> cases = {
        factoryCase("ClockTimerThread64", &ClockTimerThread64_GetFactory, {"timer_callback", "timer_control", "clk_in"}),
        factoryCase("ClockTimerThread", &ClockTimerThread_GetFactory, {"timer_callback", "timer_control", "clk_in"}),
        factoryCase("IntelStrataFlashJ3", &IntelStrataFlashJ3_GetFactory, {"pvbus", "mem_port", "flashloader"}),
        factoryCase("MMC", &MMC_GetFactory, {"mmc", "card_present", "clk_in"}),
        factoryCase("Odun_KMI", &Odun_KMI_GetFactory, {"pvbus", "intr", "clock", "ps2device"}),
        factoryCase("Fenrik_MCI", &Fenrik_MCI_GetFactory, {"MCIINTR[0]", "MCIINTR[1]", "mmc_m", "pvbus"}),
        factoryCase("PS2Keyboard", &PS2Keyboard_GetFactory, {"clk_in", "ps2", "keyboard"}),
        factoryCase("Wyvel_Watchdog", &Wyvel_Watchdog_GetFactory,
                    {"irq_out", "reset_out", "clk_in", "pvbus_s", "reset_in"}),
        factoryCase("SchedulerThread", &SchedulerThread_GetFactory, {"clk_in", "control"}),
        factoryCase("SchedulerThreadEvent", &SchedulerThreadEvent_GetFactory, {"control"}),
    };
    return cases;
}
