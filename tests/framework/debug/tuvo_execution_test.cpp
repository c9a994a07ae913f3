// Execution control of the debug object: modes, stepping, reset, loading
// and listing applications, counters and the notifications.
#include "framework/debug/tuvo_base.h"

#include "debug_test_support.h"
#include "framework/debug/tuvo_protocol.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using debugtest::Adaptor;
using debugtest::Engine;
using debugtest::Recorder;

struct Component {
    std::vector<std::string> loaded;
    uint64_t instructions = 40;
    ke::TUVOProtocol::ApplicationMap applications;

    void load(const std::string& file) { loaded.push_back(file); }
    eslapi::TUVOReturn_t count(uint64_t& n)
    {
        n = instructions;
        return 0;
    }
    void list(ke::TUVOProtocol::ApplicationMap& out) { out = applications; }
};

class Execution : public ::testing::Test {
protected:
    Execution() : debug(&engine)
    {
        side.LoadApplicationFile.bind<&Component::load>(&component);
        side.GetApplicationsAndCommandLineParams.bind<&Component::list>(&component);
        debug.tuvoProtocol.connect(side);
        recorder.listenTo(debug);
    }

    std::vector<uint32_t> breakpointIds()
    {
        eslapi::TUVOBptDescription_t list[8];
        uint32_t count = 0;
        EXPECT_EQ(debug.TUVOBptGetList(0, 8, &count, list), 0u);
        std::vector<uint32_t> ids;
        for (uint32_t i = 0; i < count; ++i)
            ids.push_back(list[i].id);
        return ids;
    }

    Engine engine;
    Adaptor debug;
    Component component;
    ke::TUVOProtocol side;
    Recorder recorder;
};

TEST_F(Execution, ModesResetLevelsAndModeChanges)
{
    eslapi::TUVOExecMode_t modes[10];
    uint32_t count = 99;
    ASSERT_EQ(debug.TUVOExecGetModes(4, 10, &count, modes), 0u);
    ASSERT_EQ(count, 2u);
    EXPECT_EQ(modes[0].id, 4u);
    EXPECT_STREQ(modes[0].name, "HighLevelStep");
    EXPECT_EQ(modes[1].id, 5u);
    EXPECT_STREQ(modes[1].name, "ResetDone");
    ASSERT_EQ(debug.TUVOExecGetModes(6, 10, &count, modes), 0u);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(debug.TUVOExecGetModes(0, 10, nullptr, modes), 3u);

    EXPECT_EQ(debug.TUVOExecReset(1), 5u);
    EXPECT_EQ(debug.TUVOExecSetMode(2), 5u);
    EXPECT_TRUE(engine.calls.empty());
    EXPECT_EQ(debug.TUVOExecReset(0), 0u);
    EXPECT_EQ(debug.TUVOExecSetMode(1), 0u);
    EXPECT_EQ(debug.TUVOExecSetMode(0), 0u);
    EXPECT_EQ(engine.calls, (std::vector<std::string>{"reset 0", "run", "stop"}));

    engine.execMode = 1;
    EXPECT_EQ(debug.TUVOExecContinue(), 8u);
    engine.answer = 7; // a failed reset changes nothing and is the answer
    engine.execMode = 0;
    EXPECT_EQ(debug.TUVOExecReset(0), 7u);
}

TEST_F(Execution, StepsChooseTheirWay)
{
    EXPECT_EQ(debug.TUVOExecSingleStep(3, false, false), 5u);
    EXPECT_EQ(debug.TUVOExecSingleStep(1, false, true), 5u);
    EXPECT_EQ(debug.TUVOExecSingleStep(5, true, false), 0u);
    EXPECT_EQ(engine.calls, (std::vector<std::string>{"stepCycle 5"}));
    engine.execMode = 1;
    EXPECT_EQ(debug.TUVOExecSingleStep(1, true, false), 8u);
    engine.execMode = 0;

    // Count 0 steps one instruction: a transient breakpoint at the PC.
    engine.calls.clear();
    EXPECT_EQ(debug.TUVOExecSingleStep(0, false, false), 0u);
    EXPECT_EQ(engine.calls, (std::vector<std::string>{"run"}));
    EXPECT_EQ(breakpointIds(), (std::vector<uint32_t>{1}));
    EXPECT_EQ(debug.stepId(), 1u);
    EXPECT_EQ(debug.TUVOExecSingleStep(1, false, false), 8u);
    EXPECT_TRUE(recorder.notes.empty()); // the step breakpoint is no change to show

    // Its hit is silent; the stop that ends the step removes it.
    debug.breakpointHit(1);
    debug.breakpointHit(9);
    engine.exec.callbackModeChangeStop();
    EXPECT_EQ(recorder.notes, (std::vector<std::string>{"mode 2 9", "mode 0 0"}));
    EXPECT_TRUE(breakpointIds().empty());
    EXPECT_EQ(debug.stepId(), 0xFFFFFFFFu);
    EXPECT_EQ(debug.TUVOExecSingleStep(1, false, false), 0u);
    EXPECT_EQ(breakpointIds(), (std::vector<uint32_t>{2}));
}

TEST_F(Execution, AFailedRunLeavesNoStepBreakpoint)
{
    engine.answer = 1;
    EXPECT_EQ(debug.TUVOExecSingleStep(1, false, false), 1u);
    EXPECT_TRUE(breakpointIds().empty());
    EXPECT_EQ(debug.stepId(), 0xFFFFFFFFu);
    engine.answer = 0;
    EXPECT_EQ(debug.TUVOExecSingleStep(1, false, false), 0u);
}

TEST(ExecutionPcSpace, TheStepBreakpointTakesThePcsMemorySpace)
{
    Engine engine;
    Adaptor debug(&engine);
    debug.addRegisters({"PC", "PC_MEMSPACE"}, {}, 0);
    debug.values[1] = 3;
    ASSERT_EQ(debug.TUVOExecSingleStep(1, false, false), 0u);
    eslapi::TUVOBptRequest_t step;
    ASSERT_EQ(debug.TUVOBptRead(debug.stepId(), &step), 0u);
    EXPECT_EQ(step.type, uint32_t(eslapi::TUVO_BPT_INST_STEP));
    EXPECT_EQ(step.address.memorySpace, 3u);
    EXPECT_EQ(step.transient, 1u);
    EXPECT_EQ(step.formalConditionUsed, 1u);
}

TEST_F(Execution, StepByInstructionCountWhenTheComponentCounts)
{
    side.GetInstructionCount.bind<&Component::count>(&component);
    debug.tuvoProtocol.disconnect(side);
    debug.tuvoProtocol.connect(side);
    EXPECT_EQ(debug.TUVOExecSingleStep(1, false, false), 0u);
    EXPECT_EQ(debug.stepId(), 0u);
    EXPECT_TRUE(breakpointIds().empty());
    EXPECT_EQ(debug.TUVOExecSingleStep(1, false, false), 8u);
    engine.exec.callbackModeChangeStop();
    EXPECT_EQ(debug.stepId(), 0xFFFFFFFFu);
    uint64_t n = 0;
    EXPECT_EQ(debug.TUVOGetInstructionCount(&n), 0u);
    EXPECT_EQ(n, 40u);
    EXPECT_EQ(debug.TUVOGetInstructionCount(nullptr), 3u);
    EXPECT_EQ(debug.TUVOGetCycleCount(nullptr, false), 3u);
    EXPECT_EQ(debug.TUVOGetCycleCount(&n, false), 4u);
}

TEST_F(Execution, ApplicationsAreListedInFileNameOrder)
{
    component.applications = {{"c.elf", "-c"}, {"a.elf", "-a"}, {"b.elf", "-b"}};
    char names[16];
    char params[16];
    uint32_t count = 99;
    struct Row {
        uint32_t start, end, count;
        const char* name;
    };
    for (const Row& row : {Row{1, 1, 0, ""}, Row{1, 2, 1, "b.elf"}, Row{0, 3, 3, "c.elf"}, Row{3, 5, 0, ""}}) {
        std::memset(names, 0, sizeof names);
        std::memset(params, 0, sizeof params);
        ASSERT_EQ(debug.TUVOExecGetApplications(row.start, row.end, &count, names, sizeof names, params,
                                                sizeof params),
                  0u)
            << row.start << ".." << row.end;
        EXPECT_EQ(count, row.count) << row.start << ".." << row.end;
        EXPECT_STREQ(names, row.name) << row.start << ".." << row.end;
    }
    EXPECT_STREQ(params, "");
    ASSERT_EQ(debug.TUVOExecGetApplications(0, 1, &count, names, 4, params, sizeof params), 0u);
    EXPECT_STREQ(names, "a.e"); // cut to the buffer, terminated
    EXPECT_STREQ(params, "-a");
    EXPECT_EQ(debug.TUVOExecGetApplications(0, 1, &count, names, 0, params, sizeof params), 3u);
    engine.execMode = 1;
    EXPECT_EQ(debug.TUVOExecGetApplications(0, 1, &count, names, 4, params, sizeof params), 8u);
}

TEST_F(Execution, LoadingAnApplication)
{
    EXPECT_EQ(debug.TUVOExecLoadApplication("app.elf", true, false, "-v"), 5u);
    EXPECT_EQ(debug.TUVOExecLoadApplication("app.elf", false, false, nullptr), 5u);
    EXPECT_EQ(debug.TUVOExecLoadApplication(nullptr, true, false, nullptr), 3u);
    EXPECT_TRUE(component.loaded.empty());
    EXPECT_EQ(debug.TUVOExecLoadApplication("app.elf", true, false, nullptr), 0u);
    EXPECT_EQ(component.loaded, (std::vector<std::string>{"app.elf"}));
    engine.execMode = 1;
    EXPECT_EQ(debug.TUVOExecLoadApplication("app.elf", true, false, nullptr), 8u);
}

TEST_F(Execution, RefreshOnlyWhileStopped)
{
    engine.execMode = 1;
    debug.tuvoRefresh(2);
    EXPECT_TRUE(recorder.notes.empty());
    engine.execMode = 0;
    debug.tuvoRefresh(2);
    EXPECT_EQ(recorder.notes, (std::vector<std::string>{"refresh 2"}));
}

TEST(ExecutionUnbound, BehavioursNobodyServesAnswerNotSupported)
{
    Adaptor debug; // no simulation behind it
    EXPECT_EQ(debug.TUVOExecContinue(), 4u);
    EXPECT_EQ(debug.TUVOExecStop(), 4u);
    EXPECT_EQ(debug.TUVOExecSetMode(0), 4u);
    EXPECT_EQ(debug.TUVOExecReset(0), 4u);
    EXPECT_EQ(debug.TUVOExecSingleStep(1, false, false), 4u);
    EXPECT_EQ(debug.TUVOExecSingleStep(2, true, false), 4u);
    EXPECT_EQ(debug.stepId(), 0xFFFFFFFFu);
    uint32_t mode = 0;
    EXPECT_EQ(debug.TUVOExecGetMode(&mode), 4u);
    debug.stopSimulation(); // nothing to stop, nothing reported
    uint64_t n = 0;
    EXPECT_EQ(debug.TUVOGetInstructionCount(&n), 4u);
    EXPECT_EQ(debug.TUVOReserved3(), 4u);
}

} // namespace
