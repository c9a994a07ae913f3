// The monitor's behaviour as scenarios: each step's answer, the memory
// afterwards and the events it caused.

#include "tests/bus/monitor/component_path.h"
#include "tests/bus/monitor/core_path.h"
#include "tests/bus/monitor/scenario_table.h"

#include <gtest/gtest.h>

using namespace monitor_scenario;

// Both tests take the same parameter and build their own path for it, so a claim left by one run
// cannot reach the next.
class MonitorScenarioTest : public ::testing::TestWithParam<Scenario> {
};

TEST_P(MonitorScenarioTest, ThroughTheCore)
{
    const Scenario& scenario = GetParam();
    pv::ExclusiveMonitor::Config config;
    // A nullptr in the table becomes an empty std::function, and calling that would throw, so the
    // defaults stay as they are.
    if (scenario.configure)
        scenario.configure(config);
    CorePath path(config);
    runScenario(path, scenario);
}

// The scenario name becomes part of the test name, so it must be unique and hold letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Table, MonitorScenarioTest, ::testing::ValuesIn(monitorScenarios()),
                         [](const ::testing::TestParamInfo<Scenario>& info) { return std::string(info.param.name); });

namespace {

// One far atomic rules out the whole scenario, because the steps after it depend on the claims it
// cleared.
bool usesFarAtomics(const Scenario& scenario)
{
    for (const Step& step : scenario.steps) {
        if (step.op == Atomic || step.op == AtomicWrite)
            return true;
    }
    return false;
}

} // namespace

TEST_P(MonitorScenarioTest, ThroughTheComponent)
{
    const Scenario& scenario = GetParam();
    if (usesFarAtomics(scenario))
        GTEST_SKIP() << "far atomics travel as payload requests; the core path covers them";
    pv::ExclusiveMonitor::Config config;
    if (scenario.configure)
        scenario.configure(config);
    if (!config.clear_on_stex_success)
        GTEST_SKIP() << "the component always clears on a successful exclusive store";
    ComponentPath path(paramsFor(config));
    runScenario(path, scenario);
}
