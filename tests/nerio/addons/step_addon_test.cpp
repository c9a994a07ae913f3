// The stepping functions of an instance, driven from a client instance;
// synchronous steps run on a client thread and end when the test thread
// stops simulation time.
#include "addon_test_component.h"

#include "nerio/addons/nerio_instance_step.h"
#include "nerio/environment/nerio_simulation_time_instance.h"
#include "nerio/events/nerio_instance_event.h"
#include "tests/host/bounded_wait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace nerio {
namespace r0main {
namespace {

using namespace addon_test;
using Container = NerioU64JsonWriter::Container;

// The component's counters per unit.
struct Counters {
    NerioErrorCode setRemaining(uint64_t steps, const std::string& unit)
    {
        sets.push_back({steps, unit});
        remaining[unit] = steps;
        return answer;
    }
    NerioErrorCode getRemaining(uint64_t& steps, const std::string& unit)
    {
        steps = remaining[unit];
        return answer;
    }
    NerioErrorCode getCounter(uint64_t& count, const std::string& unit)
    {
        count = unit == "cycle" ? 1000 : 400;
        return answer;
    }

    std::vector<std::pair<uint64_t, std::string>> sets;
    std::map<std::string, uint64_t> remaining;
    NerioErrorCode answer = E_ok;
};

class StepAddOnTest : public ::testing::Test {
protected:
    void installDelegates()
    {
        step.setRemainingStepSetDelegate(RemainingStepSetDelegate::bind<Counters, &Counters::setRemaining>(&counters));
        step.setRemainingStepGetDelegate(RemainingStepGetDelegate::bind<Counters, &Counters::getRemaining>(&counters));
        step.setStepCounterGetDelegate(StepCounterGetDelegate::bind<Counters, &Counters::getCounter>(&counters));
    }
    Answer call(const char* method, const env_test::ParamWriter& params = env_test::ParamWriter())
    {
        return callOn(tool, method, target.id(), params);
    }
    // A synchronous step on a client thread, ended by stopping simulation
    // time here once it runs.
    Answer syncStep(const env_test::ParamWriter& params = env_test::ParamWriter())
    {
        std::atomic<bool> done{false};
        Answer answer;
        std::thread client([&] {
            answer = call("step_syncStep", params);
            done = true;
        });
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done && !env.isSimulationTimeRunning() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        if (!done)
            env.notifySimulationTimeRunning(false);
        hosttest::joinWithin(client, "the step's call");
        return answer;
    }

    NerioInProcessEnvironment env;
    TestComponent target{env};
    NerioInstanceStep& step = target.instance.getAddOns().getStep();
    Counters counters;
    NerioInstance tool{&env, "tool", 0};
};

TEST_F(StepAddOnTest, SetupDefaultsToOneInstruction)
{
    installDelegates();
    EXPECT_EQ(call("step_setup").result, "null");
    EXPECT_EQ(call("step_setup", [](Container& p) {
                  p.addMember("steps", uint64_t(0));
                  p.addMember("unit", std::string("cycle"));
              }).code,
              0);
    EXPECT_EQ(counters.sets, (std::vector<std::pair<uint64_t, std::string>>{{1, "instruction"}, {0, "cycle"}}));
    EXPECT_EQ(call("step_getRemainingSteps").result, "1");
    EXPECT_EQ(call("step_getStepCounterValue", [](Container& p) { p.addMember("unit", std::string("cycle")); }).result,
              "1000");
}

TEST_F(StepAddOnTest, UnitsAreComparedExactlyBeforeAnyDelegate)
{
    installDelegates();
    for (const char* unit : {"Cycle", "instructions", "", "cycle "}) {
        for (const char* method : {"step_setup", "step_getRemainingSteps", "step_getStepCounterValue",
                                   "step_syncStep"}) {
            const Answer answer = call(method, [&](Container& p) { p.addMember("unit", std::string(unit)); });
            EXPECT_EQ(answer.code, E_unit_not_supported) << method << " '" << unit << "'";
            EXPECT_EQ(answer.message, "The unit must be one of \"instruction\" or \"cycle\"");
        }
    }
    EXPECT_TRUE(counters.sets.empty());
    EXPECT_FALSE(env.isSimulationTimeRunning());
}

TEST_F(StepAddOnTest, DefaultDelegatesFailEachFunctionWithItsText)
{
    const struct {
        const char* method;
        const char* message;
    } cases[] = {
        {"step_setup", "Failed to set the remaining step count"},
        {"step_getRemainingSteps", "Failed to get the remaining step count"},
        {"step_getStepCounterValue", "Failed to get the step count"},
        {"step_syncStep", "Failed to set the remaining step count"},
    };
    for (const auto& c : cases) {
        const Answer answer = call(c.method);
        EXPECT_EQ(answer.code, E_not_implemented) << c.method;
        EXPECT_EQ(answer.message, c.message) << c.method;
    }
    EXPECT_FALSE(env.isSimulationTimeRunning());
}

TEST_F(StepAddOnTest, ASynchronousStepIsAnsweredWhenSimulationTimeStops)
{
    installDelegates();
    const Answer answer = syncStep([](Container& p) { p.addMember("steps", uint64_t(3)); });
    EXPECT_EQ(answer.code, 0) << answer.message;
    EXPECT_EQ(answer.result, "{}");
    EXPECT_EQ(counters.sets, (std::vector<std::pair<uint64_t, std::string>>{{3, "instruction"}}));
    EXPECT_EQ(target.instance.getPendingStepRequestId(), NerioInstance::kNone);
}

TEST_F(StepAddOnTest, AStepWhileSimulationTimeRunsIsRefusedAfterTheCounterIsSet)
{
    installDelegates();
    env.notifySimulationTimeRunning(true);
    const Answer answer = call("step_syncStep", [](Container& p) { p.addMember("steps", uint64_t(5)); });
    EXPECT_EQ(answer.code, E_stepping_blocked);
    EXPECT_EQ(answer.message, "Cannot synchronously single step when simulation time is running.");
    EXPECT_EQ(counters.sets, (std::vector<std::pair<uint64_t, std::string>>{{5, "instruction"}}));
    env.notifySimulationTimeRunning(false);
}

TEST_F(StepAddOnTest, AnUnknownEventBufferIsKeptAndEndsTheNextStep)
{
    installDelegates();
    const Answer setup = call("step_syncStepSetup", [](Container& p) { p.addMember("evBufId", uint64_t(42)); });
    EXPECT_EQ(setup.code, E_unknown_event_buffer_id);
    EXPECT_EQ(setup.message, "Unknown event buffer id (in step_syncStepSetup())");
    EXPECT_EQ(step.getSyncStepEventBufferId(), 42u);
    const Answer stepped = syncStep();
    EXPECT_EQ(stepped.code, E_unknown_event_buffer_id);
    EXPECT_EQ(stepped.message, "Unknown event buffer id (in NERIO_SIMULATION_TIME_EVENT)");

    EXPECT_EQ(call("step_syncStepSetup").result, "{}");
    EXPECT_EQ(step.getSyncStepEventBufferId(), NerioInstanceStep::kNoEventBuffer);
    EXPECT_EQ(syncStep().result, "{}");
}

TEST_F(StepAddOnTest, AStepThatCannotStartIsAnsweredOnceWithTheError)
{
    installDelegates();
    env.simulationTimeInstance().getFunctionDecoder().unregisterFunction("simulationTime_run");
    const Answer answer = call("step_syncStep");
    EXPECT_EQ(answer.code, E_function_not_supported_by_instance);
    // Withdrawn: a later stop answers nothing more.
    EXPECT_EQ(target.instance.getPendingStepRequestId(), NerioInstance::kNone);
}

TEST_F(StepAddOnTest, ANotificationStepGetsNoAnswer)
{
    installDelegates();
    env_test::notify(tool, "step_syncStep", target.id());
    EXPECT_TRUE(env.isSimulationTimeRunning());
    EXPECT_EQ(target.instance.getPendingStepRequestId(), 0u);
    env_test::MessageLog log(env);
    env.notifySimulationTimeRunning(false);
    for (const std::vector<uint64_t>& message : log.all())
        EXPECT_FALSE(nerioIsResponseHeader(message[0]));
    EXPECT_EQ(target.instance.getPendingStepRequestId(), NerioInstance::kNone);
}

} // namespace
} // namespace r0main
} // namespace nerio
