// The system group's components as their factories hand them out: distinct
// factories described once, and the ports each one publishes.
#include "gen/system/iot_velmora_get_factory.h"
#include "gen/system/component_quarn_board.h"
#include "gen/system/component_ram_device.h"
#include "tests/gen/components/factory_cases.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The top-level system, the board and the RAM device.
const std::vector<FactoryCase>& systemCases()
{
    using namespace IoT_Velmora_NMS;
    static const std::vector<FactoryCase> cases = {
        factoryCase("IoT_Velmora", &IoT_Velmora_GetFactory, {}),
        factoryCase("Quarn_Board", &Quarn_Board_GetFactory,
                    {"master_clock", "S32KCLK", "REFCLK", "C0INCLK_OUT", "clk50Hz", "watchdog_reset_out", "reset_in",
                     "pvbus_s", "keyboard", "smsc_91c111_intr", "mci_intr"}),
        factoryCase("RAMDevice", &RAMDevice_GetFactory, {"pvbus"}),
    };
    return cases;
}

TEST(SystemFactories, EachCallGivesItsOwnFactoryDescribedOnce)
{
    for (const FactoryCase& c : systemCases())
        expectOwnFactoryDescribedOnce(c);
}

TEST(SystemComponents, EachPublishesExactlyItsExternalPortsNamedAndParented)
{
    for (const FactoryCase& c : systemCases())
        expectExactlyItsExternalPorts(c);
}

TEST(SystemComponents, BuildingAndDestroyingAllOfThemIsQuiet)
{
    expectBuildingAndDestroyingIsQuiet(systemCases());
}

} // namespace
