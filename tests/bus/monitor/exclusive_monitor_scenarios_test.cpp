// The monitor's behaviour as scenarios: each step's answer, the memory
// afterwards and the events it caused.

#include "tests/bus/monitor/core_path.h"
#include "tests/bus/monitor/scenario_table.h"

#include <gtest/gtest.h>

using namespace monitor_scenario;

class MonitorScenarioTest : public ::testing::TestWithParam<Scenario> {
};

TEST_P(MonitorScenarioTest, ThroughTheCore)
{
    const Scenario& scenario = GetParam();
    pv::ExclusiveMonitor::Config config;
    if (scenario.configure)
        scenario.configure(config);
    CorePath path(config);
    runScenario(path, scenario);
}

INSTANTIATE_TEST_SUITE_P(Table, MonitorScenarioTest, ::testing::ValuesIn(monitorScenarios()),
                         [](const ::testing::TestParamInfo<Scenario>& info) { return std::string(info.param.name); });
