// The debuggable-state, per-instance execution and checkpoint functions of
// an instance, driven from a client instance.
#include "addon_test_component.h"

#include "nerio/addons/nerio_instance_checkpoint.h"
#include "nerio/addons/nerio_instance_debuggable_state.h"
#include "nerio/addons/nerio_instance_per_instance_execution.h"
#include "nerio/support/nerio_internal_error.h"

#include <gtest/gtest.h>

namespace nerio {
namespace r0main {
namespace {

using namespace addon_test;
using Container = NerioU64JsonWriter::Container;

// The component side: the flags and directories it was given.
struct ComponentState {
    NerioErrorCode request(bool flag)
    {
        requests.push_back(flag);
        return answer;
    }
    NerioErrorCode acknowledge(bool& flag)
    {
        if (touchFlag)
            flag = acknowledged;
        return answer;
    }
    NerioErrorCode setExecution(bool enable)
    {
        executionSets.push_back(enable);
        return answer;
    }
    NerioErrorCode getExecution(bool& enable)
    {
        enable = executing;
        return answer;
    }
    NerioErrorCode save(const std::string& directory)
    {
        saved.push_back(directory);
        return answer;
    }
    NerioErrorCode restore(const std::string& directory)
    {
        restored.push_back(directory);
        return answer;
    }

    std::vector<bool> requests;
    std::vector<bool> executionSets;
    std::vector<std::string> saved;
    std::vector<std::string> restored;
    bool touchFlag = true;
    bool acknowledged = true;
    bool executing = true;
    NerioErrorCode answer = E_ok;
};

class StateAddOnsTest : public ::testing::Test {
protected:
    void installDelegates()
    {
        debuggable.requestDelegate =
            DebuggableStateRequestDelegate::bind<ComponentState, &ComponentState::request>(&state);
        debuggable.acknowledgeDelegate =
            DebuggableStateAcknowledgeDelegate::bind<ComponentState, &ComponentState::acknowledge>(&state);
        execution.setExecutionStateSetDelegate(
            ExecutionStateSetDelegate::bind<ComponentState, &ComponentState::setExecution>(&state));
        execution.setExecutionStateGetDelegate(
            ExecutionStateGetDelegate::bind<ComponentState, &ComponentState::getExecution>(&state));
        checkpoint.setCheckpointSaveDelegate(
            CheckpointSaveDelegate::bind<ComponentState, &ComponentState::save>(&state));
        checkpoint.setCheckpointRestoreDelegate(
            CheckpointRestoreDelegate::bind<ComponentState, &ComponentState::restore>(&state));
    }
    Answer call(const char* method, const env_test::ParamWriter& params = env_test::ParamWriter())
    {
        return callOn(tool, method, target.id(), params);
    }
    static env_test::ParamWriter directory(const std::string& name)
    {
        return [name](Container& p) { p.addMember("checkpointDir", name); };
    }

    NerioInProcessEnvironment env;
    TestComponent target{env};
    NerioInstanceDebuggableState& debuggable = target.instance.getAddOns().getDebuggableState();
    NerioInstancePerInstanceExecution& execution = target.instance.getAddOns().getPerInstanceExecution();
    NerioInstanceCheckpoint& checkpoint = target.instance.getAddOns().getCheckpoint();
    ComponentState state;
    NerioInstance tool{&env, "tool", 0};
};

TEST_F(StateAddOnsTest, WithoutDelegatesEveryFunctionIsNotImplemented)
{
    struct Case {
        const char* method;
        env_test::ParamWriter params;
        const char* message;
    };
    const Case cases[] = {
        {"debuggableState_setRequest", {}, "Failed to set debuggable-state-request flag"},
        {"debuggableState_getAcknowledge", {}, "Failed to get debuggable-state-acknowledged flag"},
        {"perInstanceExecution_setState", [](Container& p) { p.addMember("enable", true); },
         "Failed to set execution state"},
        {"perInstanceExecution_getState", {}, "Failed to get execution state"},
        {"checkpoint_save", directory("cp"), "Failed to save checkpoint"},
        {"checkpoint_restore", directory("cp"), "Failed to restore checkpoint"},
    };
    for (const Case& c : cases) {
        const Answer answer = call(c.method, c.params);
        EXPECT_EQ(answer.code, E_not_implemented) << c.method;
        EXPECT_EQ(answer.message, c.message) << c.method;
    }
}

TEST_F(StateAddOnsTest, TheDebuggableStateHandshakeReachesTheComponent)
{
    installDelegates();
    EXPECT_EQ(call("debuggableState_setRequest").result, "null");
    EXPECT_EQ(call("debuggableState_setRequest", [](Container& p) { p.addMember("request", false); }).code, 0);
    EXPECT_EQ(call("debuggableState_setRequest", [](Container& p) { p.addMember("request", uint64_t(1)); }).code, 0);
    EXPECT_EQ(state.requests, (std::vector<bool>{true, false, true}));
    const Answer mistyped =
        call("debuggableState_setRequest", [](Container& p) { p.addMember("request", std::string("yes")); });
    EXPECT_EQ(mistyped.code, E_argument_type_mismatch);
    EXPECT_EQ(state.requests.size(), 3u);

    EXPECT_EQ(call("debuggableState_getAcknowledge").result, "true");
    state.touchFlag = false;
    EXPECT_EQ(call("debuggableState_getAcknowledge").result, "false");
    state.answer = E_unknown_instance_id;
    const Answer failed = call("debuggableState_getAcknowledge");
    EXPECT_EQ(failed.code, E_unknown_instance_id);
    EXPECT_EQ(failed.message, "Failed to get debuggable-state-acknowledged flag");
}

TEST_F(StateAddOnsTest, ExecutionStateTakesTheBooleanReadersValues)
{
    installDelegates();
    EXPECT_EQ(call("perInstanceExecution_setState", [](Container& p) { p.addMember("enable", uint64_t(1)); }).code, 0);
    EXPECT_EQ(call("perInstanceExecution_setState", [](Container& p) { p.addMember("enable", uint64_t(0)); }).code, 0);
    EXPECT_EQ(call("perInstanceExecution_setState", [](Container& p) { p.addMember("enable", false); }).code, 0);
    const Answer two = call("perInstanceExecution_setState", [](Container& p) { p.addMember("enable", uint64_t(2)); });
    EXPECT_EQ(two.code, E_argument_type_mismatch);
    EXPECT_EQ(two.message, "Cannot convert value to bool.");
    EXPECT_EQ(call("perInstanceExecution_setState").code, E_missing_mandatory_argument);
    EXPECT_EQ(state.executionSets, (std::vector<bool>{true, false, false}));

    EXPECT_EQ(call("perInstanceExecution_getState").result, "{\"enable\":true}");
    state.executing = false;
    EXPECT_EQ(call("perInstanceExecution_getState").result, "{\"enable\":false}");
}

TEST_F(StateAddOnsTest, CheckpointDirectoriesReachTheComponentUnchanged)
{
    installDelegates();
    EXPECT_EQ(call("checkpoint_save", directory("")).result, "null");
    EXPECT_EQ(call("checkpoint_restore", directory("../elsewhere")).code, 0);
    EXPECT_EQ(state.saved, std::vector<std::string>{""});
    EXPECT_EQ(state.restored, std::vector<std::string>{"../elsewhere"});
    EXPECT_EQ(call("checkpoint_save").code, E_missing_mandatory_argument);
    state.answer = E_error_restoring_checkpoint;
    const Answer failed = call("checkpoint_restore", directory("cp"));
    EXPECT_EQ(failed.code, E_error_restoring_checkpoint);
    EXPECT_EQ(failed.message, "Failed to restore checkpoint");
}

TEST_F(StateAddOnsTest, TheOnceOnlyAddOnsRefuseASecondAttach)
{
    try {
        debuggable.attachTo(&target.instance);
        ADD_FAILURE() << "no error";
    } catch (const NerioInternalError& error) {
        EXPECT_EQ(error.getMessage(), "DebuggableState add-on already attached to an NerioInstance");
    }
    try {
        checkpoint.attachTo(&tool);
        ADD_FAILURE() << "no error";
    } catch (const NerioInternalError& error) {
        EXPECT_EQ(error.getMessage(), "Checkpoint add-on already attached to an Nerio instance");
    }
    EXPECT_FALSE(tool.getFunctionDecoder().hasFunction("checkpoint_save"));
    EXPECT_EQ(callOn(target.instance, "checkpoint_save", tool.instanceId(), directory("x")).code,
              E_function_not_supported_by_instance);
}

} // namespace
} // namespace r0main
} // namespace nerio
