#include "board_cases.h"

#include "gen/board/mt_wrappers.h"
#include "gen/system/mt_wrappers.h"

#include <algorithm>

using namespace IoT_Velmora_NMS;

namespace {

BoardCase row(const char* typeName, ke::ComponentFactory* (*getFactory)(), std::vector<std::string> ports)
{
    std::sort(ports.begin(), ports.end());
    return BoardCase{typeName, getFactory, ports};
}

} // namespace

const std::vector<BoardCase>& boardCases()
{
    static const std::vector<BoardCase> cases = {
        row("ClockTimerThread64", &ClockTimerThread64_GetFactory, {"timer_callback", "timer_control", "clk_in"}),
        row("ClockTimerThread", &ClockTimerThread_GetFactory, {"timer_callback", "timer_control", "clk_in"}),
        row("IntelStrataFlashJ3", &IntelStrataFlashJ3_GetFactory, {"pvbus", "mem_port", "flashloader"}),
        row("IoT_Velmora", &IoT_Velmora_GetFactory, {}),
        row("MMC", &MMC_GetFactory, {"mmc", "card_present", "clk_in"}),
        row("Quarn_Board", &Quarn_Board_GetFactory,
            {"master_clock", "S32KCLK", "REFCLK", "C0INCLK_OUT", "clk50Hz", "watchdog_reset_out", "reset_in",
             "pvbus_s", "keyboard", "smsc_91c111_intr", "mci_intr"}),
        row("Odun_KMI", &Odun_KMI_GetFactory, {"pvbus", "intr", "clock", "ps2device"}),
        row("Fenrik_MCI", &Fenrik_MCI_GetFactory, {"MCIINTR[0]", "MCIINTR[1]", "mmc_m", "pvbus"}),
        row("PS2Keyboard", &PS2Keyboard_GetFactory, {"clk_in", "ps2", "keyboard"}),
        row("RAMDevice", &RAMDevice_GetFactory, {"pvbus"}),
        row("Wyvel_Watchdog", &Wyvel_Watchdog_GetFactory, {"irq_out", "reset_out", "clk_in", "pvbus_s", "reset_in"}),
        row("SchedulerThread", &SchedulerThread_GetFactory, {"clk_in", "control"}),
        row("SchedulerThreadEvent", &SchedulerThreadEvent_GetFactory, {"control"}),
    };
    return cases;
}
