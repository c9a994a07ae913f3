// Instances registering with and calling each other through the
// in-process environment.
#include "nerio_environment_test_support.h"

#include "nerio/codec/nerio_error_exception_request.h"
#include "nerio/codec/nerio_u64json_object_reader.h"
#include "nerio/environment/nerio_global_instance.h"
#include "nerio/instance/nerio_component_instance.h"
#include "nerio/records/event_source_info.h"
#include "nerio/records/instance_info.h"
#include "nerio/records/ping_result.h"
#include "nerio/records/simulation_time_object.h"
#include "nerio/support/nerio_error_exception_string.h"
#include "tests/host/bounded_wait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <unistd.h>

namespace nerio {
namespace r0main {
namespace {

using env_test::MessageLog;

constexpr uint32_t kRaise = NerioInstance::kRaiseErrors;

class NerioScenario : public ::testing::Test {
protected:
    NerioInProcessEnvironment env;
};

TEST_F(NerioScenario, RegistrationGivesIdNamePropertiesAndTheNextRequestIds)
{
    env.setNextInstanceId(7);
    MessageLog messages(env);
    NerioInstance cpu(&env, "component.board.cpu", kRaise);

    EXPECT_TRUE(cpu.isRegistered());
    EXPECT_EQ(cpu.instanceId(), 7u);
    EXPECT_EQ(cpu.instanceName(), "component.board.cpu");
    EXPECT_NE(cpu.getChannelId(), NerioInstance::kNone);
    const std::map<std::string, NerioValue>& properties = cpu.getProperties();
    ASSERT_EQ(properties.size(), 4u);
    EXPECT_EQ(properties.at("pid").getType(), NerioValueType::NumberU64);
    EXPECT_EQ(properties.at("pid").getNumber(), static_cast<uint64_t>(::getpid()));
    EXPECT_EQ(properties.at("nerioU64JsonVersion").getType(), NerioValueType::NumberS64);
    EXPECT_EQ(properties.at("nerioU64JsonVersion").getNumber(), 1u);
    EXPECT_EQ(properties.at("instName").getType(), NerioValueType::String);
    EXPECT_EQ(properties.at("instName").getAsString(), "component.board.cpu");
    EXPECT_EQ(properties.at("instId").getType(), NerioValueType::NumberU64);
    EXPECT_EQ(properties.at("instId").getNumber(), 7u);

    // The registration is the first request, with id 0; the shutdown-leave
    // subscription follows with the next two ids of instance 7.
    const std::vector<std::string> methods = messages.methods();
    ASSERT_GE(methods.size(), 3u);
    EXPECT_EQ(methods[0], "instanceRegistry_registerInstance");
    EXPECT_EQ(messages.all()[0][1], 0u);
    EXPECT_EQ(messages.requestIdsFrom(7), (std::vector<uint64_t>{(7ull << 32) + 1, (7ull << 32) + 2}));
    EXPECT_NE(cpu.getShutdownLeaveStreamId(), NerioInstance::kNone);

    // Another instance sees it in the registry and reads its properties.
    NerioInstance debugger(&env, "debugger", kRaise);
    std::map<std::string, NerioValue> read;
    EXPECT_EQ(debugger.quietCallAdapter().instance_getProperties(7, read), E_ok);
    EXPECT_EQ(read.at("instName").getAsString(), "component.board.cpu");
    EXPECT_EQ(debugger.findInstanceId("component.*.cpu"), 7u);
}

TEST_F(NerioScenario, ACallBeforeRegistrationIsAnsweredLocallyWithNotConnected)
{
    MessageLog messages(env);
    NerioInstance unnamed(&env, "", 0);
    EXPECT_FALSE(unnamed.isRegistered());
    EXPECT_EQ(unnamed.getChannelId(), NerioInstance::kNone);
    EXPECT_EQ(unnamed.getProperties().size(), 2u);

    std::map<std::string, NerioValue> properties;
    EXPECT_EQ(unnamed.quietCallAdapter().instance_getProperties(0, properties), E_not_connected);
    EXPECT_EQ(unnamed.getRequestSender().getLastErrorText(),
              "Calling instance has no instId yet. instanceRegistry_registerInstance() must be called before calling "
              "Nerio functions.");
    try {
        unnamed.raisingCallAdapter().instance_getProperties(0, properties);
        FAIL() << "no exception";
    } catch (const NerioErrorExceptionRequest& error) {
        EXPECT_EQ(error.getErrorCode(), E_not_connected);
    }
    EXPECT_EQ(messages.size(), 0u);
}

TEST_F(NerioScenario, RegistrationFailuresFollowTheRaiseFlag)
{
    NerioInstance first(&env, "component.uart", kRaise);
    NerioInstance quiet(&env, "component.uart", 0);
    EXPECT_FALSE(quiet.isRegistered());
    EXPECT_EQ(quiet.getChannelId(), NerioInstance::kNone);
    EXPECT_EQ(&quiet.currentCallAdapter(), &quiet.quietCallAdapter());
    EXPECT_EQ(quiet.getRequestSender().getIdPrefix(), NerioRequestSender::kUnregisteredPrefix);
    EXPECT_EQ(quiet.unregisterInstance(), E_internal_error);

    try {
        NerioInstance raising(&env, "component.uart", kRaise);
        FAIL() << "no exception";
    } catch (const NerioErrorExceptionString& error) {
        EXPECT_EQ(error.getErrorCode(), E_instance_already_registered);
        EXPECT_EQ(error.getMessage(), "Failed to register instance 'component.uart'.");
    }
    NerioInstance unconnected(nullptr, "component.x", kRaise); // nothing to register with
    EXPECT_FALSE(unconnected.isRegistered());
    EXPECT_EQ(unconnected.registerInstance("component.x", 0), E_not_connected);
    try {
        unconnected.registerInstance("component.x", kRaise);
        FAIL() << "no exception";
    } catch (const NerioErrorExceptionString& error) {
        EXPECT_EQ(error.getErrorCode(), E_not_connected);
        EXPECT_EQ(error.getMessage(), "Failed to register instance 'component.x' (no connection interface).");
    }

    NerioInstance unique(&env, "component.uart", kRaise | NerioInstance::kUniquifyName);
    EXPECT_EQ(unique.instanceName(), "component.uart_1");
    EXPECT_EQ(unique.getProperties().at("instName").getAsString(), "component.uart_1");
    EXPECT_EQ(unique.getLog().getName(), "component.uart");
}

TEST_F(NerioScenario, UnregisteringAndDestructionLeaveTheRegistry)
{
    auto listed = [this](uint64_t id) { return env.isRegistered(id); };
    uint64_t aId = 0;
    {
        NerioInstance a(&env, "a", kRaise);
        aId = a.instanceId();
        EXPECT_TRUE(listed(aId));
        NerioInstance b(&env, "b", kRaise);
        EXPECT_EQ(b.unregisterInstance(), E_ok);
        EXPECT_FALSE(listed(b.instanceId()));
        EXPECT_EQ(b.getConnection(), nullptr);
        EXPECT_EQ(b.getRequestSender().getIdPrefix(), NerioRequestSender::kUnregisteredPrefix);
    }
    EXPECT_FALSE(listed(aId));
    EXPECT_EQ(env.globalInstance().streamCount("NERIO_SHUTDOWN_LEAVE"), 0u);
}

TEST_F(NerioScenario, AfterShutdownLeaveTheDestructorSendsNothing)
{
    std::unique_ptr<NerioInstance> a(new NerioInstance(&env, "a", kRaise));
    env.shutdown();
    EXPECT_FALSE(a->isRegistered());
    MessageLog messages(env);
    a.reset();
    EXPECT_EQ(messages.size(), 0u);
}

TEST_F(NerioScenario, AnUnknownFunctionIsRefusedAndLoggedAsNotification)
{
    env.setNextInstanceId(5);
    NerioInstance target(&env, "target", kRaise);
    NerioInstance client(&env, "client", kRaise);
    std::unique_ptr<NerioRequest> answer = env_test::call(client, "no_such_function", 5);
    EXPECT_EQ(answer->getErrorCode(), E_function_not_supported_by_instance);
    EXPECT_EQ(answer->getErrorMessage(),
              "NerioFunctionDecoder::nerioHandleRequest(): Function 'no_such_function' not supported by instance "
              "instId=5");

    MessageLog messages(env);
    testing::internal::CaptureStdout();
    env_test::notify(client, "no_such_function", 5);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("target:Error:Caught exception in NerioFunctionDecoder::nerioHandleRequest(): "),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("Function 'no_such_function' not supported by instance instId=5"), std::string::npos);
    EXPECT_NE(out.find("\nCall was: "), std::string::npos);
    EXPECT_EQ(messages.size(), 1u); // the notification, no response
}

TEST_F(NerioScenario, UnsupportedArgumentsAreRefusedOnlyWhenAsked)
{
    struct Case {
        const char* value; // null: unset
        bool refused;
    };
    const Case cases[] = {{nullptr, false}, {"0", false}, {"1", true}, {"0x1", true}};
    NerioInstance client(&env, "client", kRaise);
    int n = 0;
    for (const Case& c : cases) {
        if (c.value)
            ::setenv("NERIO_CHECK_UNSUPPORTED_ARGUMENTS", c.value, 1);
        else
            ::unsetenv("NERIO_CHECK_UNSUPPORTED_ARGUMENTS");
        NerioInstance target(&env, "target" + std::to_string(n++), kRaise);
        std::unique_ptr<NerioRequest> answer = env_test::call(
            client, "instance_ping", target.instanceId(), [](NerioU64JsonWriter::Container& p) {
                p.addMember("payload", uint64_t(3));
                p.addMember("bogus", true);
            });
        if (c.refused) {
            EXPECT_EQ(answer->getErrorCode(), E_unsupported_argument_name) << (c.value ? c.value : "unset");
            EXPECT_EQ(answer->getErrorMessage(), "Unsupported argument");
        } else {
            EXPECT_EQ(answer->getErrorCode(), E_ok) << (c.value ? c.value : "unset");
        }
        // instId and documented arguments always pass.
        std::unique_ptr<NerioRequest> plain = env_test::call(
            client, "instance_ping", target.instanceId(),
            [](NerioU64JsonWriter::Container& p) { p.addMember("payload", uint64_t(3)); });
        EXPECT_EQ(plain->getErrorCode(), E_ok);
    }
    ::unsetenv("NERIO_CHECK_UNSUPPORTED_ARGUMENTS");
}

TEST_F(NerioScenario, AMissingMandatoryArgumentNamesIt)
{
    NerioInstance target(&env, "target", kRaise);
    NerioInstance client(&env, "client", kRaise);
    std::unique_ptr<NerioRequest> answer =
        env_test::call(client, "instance_unregisterProxyFunction", target.instanceId());
    EXPECT_EQ(answer->getErrorCode(), E_missing_mandatory_argument);
    EXPECT_EQ(answer->getErrorMessage(), "Missing mandatory argument.");
    NerioU64JsonReader::ObjectReader data = answer->getErrorData().openObject();
    std::string name;
    data.getMember(std::string("name"), name);
    EXPECT_EQ(data.getCount(), 1u);
    EXPECT_EQ(name, "name");
}

TEST_F(NerioScenario, Ping2CallsBackTheCallerReentrantly)
{
    NerioInstance a(&env, "a", kRaise);
    NerioInstance b(&env, "b", kRaise);
    const NerioValue payload("hello");

    PingResult result;
    ASSERT_EQ(a.quietCallAdapter().instance_ping2(b.instanceId(), result, &payload, 1, 1000, NerioInstance::kNone),
              E_ok);
    EXPECT_EQ(result.numCallsOk, 1000u);
    EXPECT_TRUE(result.errors.empty());
    EXPECT_EQ(result.payload.getAsString(), "hello");

    // Three levels: a -> b -> a -> b, the last making two calls.
    PingResult nested;
    ASSERT_EQ(a.quietCallAdapter().instance_ping2(b.instanceId(), nested, &payload, 3, 2, 9), E_ok);
    EXPECT_EQ(nested.numCallsOk, 4u); // 2 at the last level, one for each level above
    EXPECT_EQ(nested.seqNr, 9u);
    EXPECT_EQ(nested.recursive, 3u);

    PingResult plain;
    ASSERT_EQ(a.quietCallAdapter().instance_ping2(b.instanceId(), plain, &payload, NerioInstance::kNone,
                                                  NerioInstance::kNone, 4),
              E_ok);
    EXPECT_EQ(plain.numCallsOk, NerioInstance::kNone);
    EXPECT_EQ(plain.seqNr, 4u);
    EXPECT_EQ(plain.payload.getAsString(), "hello");
}

TEST_F(NerioScenario, PeerNumbersOfPing2AreBounded)
{
    NerioInstance a(&env, "a", kRaise);
    NerioInstance b(&env, "b", kRaise);
    PingResult result;
    EXPECT_EQ(a.quietCallAdapter().instance_ping2(b.instanceId(), result, nullptr, 65, NerioInstance::kNone,
                                                  NerioInstance::kNone),
              E_unsupported_argument_value);
    EXPECT_EQ(a.getRequestSender().getLastErrorText(), "recursive must be at most 64");
    EXPECT_EQ(a.quietCallAdapter().instance_ping2(b.instanceId(), result, nullptr, 1, 2000000, NerioInstance::kNone),
              E_unsupported_argument_value);
}

TEST_F(NerioScenario, ASenderIsWokenByAResponseDeliveredOnAnotherThread)
{
    NerioInstance a(&env, "a", kRaise);
    NerioInstance b(&env, "b", kRaise);
    env.setHoldMessages(true);
    std::atomic<bool> done{false};
    int32_t code = -1;
    std::map<std::string, NerioValue> properties;
    std::thread sender([&] {
        code = a.quietCallAdapter().instance_getProperties(b.instanceId(), properties);
        done = true;
    });
    // This thread delivers the held request and then the held response.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done && std::chrono::steady_clock::now() < deadline) {
        env.deliverHeldMessages();
        std::this_thread::yield();
    }
    hosttest::joinWithin(sender, "the request whose messages are held");
    env.setHoldMessages(false);
    EXPECT_EQ(code, E_ok);
    EXPECT_EQ(properties.at("instName").getAsString(), "b");
    EXPECT_EQ(a.getRequestSender().getPendingRequests().size(), 0u);
}

TEST_F(NerioScenario, AThreadWithAQueueDeliversItsOwnMessages)
{
    NerioInstance a(&env, "a", kRaise);
    NerioInstance b(&env, "b", kRaise);
    env.setHoldMessages(true);
    env.attachMessageQueue();
    const NerioValue payload(0);
    PingResult result;
    EXPECT_EQ(a.quietCallAdapter().instance_ping2(b.instanceId(), result, &payload, 1, 3, NerioInstance::kNone), E_ok);
    EXPECT_EQ(result.numCallsOk, 3u);
    env.detachMessageQueue();
    env.setHoldMessages(false);
}

TEST_F(NerioScenario, TheRegistryListsInstancesWithTheirProperties)
{
    env.setNextInstanceId(3);
    NerioInstance cpu(&env, "component.cpu", kRaise);
    cpu.setProperty("executesSoftware", int64_t(1));
    NerioInstance uart(&env, "component.uart", kRaise);
    NerioInstance tool(&env, "tool", kRaise);

    std::vector<InstanceInfo> list;
    ASSERT_EQ(tool.quietCallAdapter().instanceRegistry_getList(list, "component.", true), E_ok);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].instName, "component.cpu");
    EXPECT_EQ(list[0].properties.at("executesSoftware").getNumber(), 1u);

    EXPECT_EQ(tool.getInstanceList().size(), 5u); // 0, 1 and the three
    EXPECT_EQ(tool.getInstanceInfo(0).instName, "framework.GlobalInstance");
    EXPECT_EQ(tool.findInstanceId("core"), 3u);
    EXPECT_EQ(tool.findInstances("components,all").size(), 5u);
    EXPECT_EQ(tool.getInstanceName(99), "instance.99");
    try {
        tool.findInstanceId("component.*");
        FAIL() << "no exception";
    } catch (const NerioErrorExceptionString& error) {
        EXPECT_EQ(error.getErrorCode(), E_unknown_instance_name);
        EXPECT_EQ(error.getMessage(), "More than one instance matched the pattern 'component.*'");
    }
    EXPECT_EQ(tool.getLog().instanceIdToName(4), "component.uart");
    tool.clearInstanceCache();
    EXPECT_EQ(tool.cachedInstanceName(4), "");
}

TEST_F(NerioScenario, GlobalEventsReachTheirStreams)
{
    NerioInstance watcher(&env, "watcher", kRaise);
    env_test::EventRecorder recorder;
    watcher.registerEventCallback(recorder.delegate(), "ec_watch", "Registry watch.", "Test");
    EventSourceInfo source;
    ASSERT_EQ(watcher.quietCallAdapter().event_getEventSource(0, source, "NERIO_INSTANCE_REGISTRY_CHANGED"), E_ok);
    uint64_t esId = NerioInstance::kNone;
    ASSERT_EQ(watcher.quietCallAdapter().eventStream_create(0, esId, source.evSrcId, watcher.instanceId(), nullptr,
                                                             "ec_watch", false, 0, nullptr, false, false, false,
                                                             nullptr, 0, false),
              E_ok);
    uint64_t newId = 0;
    {
        NerioInstance other(&env, "other", kRaise);
        newId = other.instanceId();
    }
    ASSERT_EQ(recorder.events.size(), 2u);
    EXPECT_EQ(recorder.events[0].esId, esId);
    EXPECT_EQ(recorder.events[0].sInstId, 0u);
    EXPECT_EQ(recorder.events[0].fields.at("EVENT").getAsString(), "added");
    EXPECT_EQ(recorder.events[1].fields.at("EVENT").getAsString(), "removed");
    EXPECT_EQ(recorder.events[1].fields.at("INST_ID").getNumber(), newId);

    // Simulation time: the instance's own callback keeps the run state.
    EventSourceInfo time;
    ASSERT_EQ(watcher.quietCallAdapter().event_getEventSource(1, time, "NERIO_SIMULATION_TIME_EVENT"), E_ok);
    const std::vector<std::string> fields{"RUNNING"};
    uint64_t timeStream = NerioInstance::kNone;
    ASSERT_EQ(watcher.quietCallAdapter().eventStream_create(1, timeStream, time.evSrcId, watcher.instanceId(),
                                                             &fields, "ec_NerioInstance_NERIO_SIMULATION_TIME_EVENT",
                                                             false, 0, nullptr, false, false, true, nullptr, 0,
                                                             false),
              E_ok);
    SimulationTimeObject now;
    ASSERT_EQ(watcher.quietCallAdapter().simulationTime_get(now), E_ok);
    EXPECT_FALSE(now.running);
    ASSERT_EQ(watcher.quietCallAdapter().simulationTime_run(), E_ok);
    EXPECT_TRUE(watcher.getRunState().running);
    EXPECT_TRUE(watcher.getRunState().sawRunning);
    ASSERT_EQ(watcher.quietCallAdapter().simulationTime_stop(), E_ok);
    EXPECT_FALSE(watcher.getRunState().running);
    EXPECT_TRUE(watcher.getRunState().sawStopped);

    // A stream with an unknown field is refused.
    const std::vector<std::string> bad{"NOPE"};
    EXPECT_EQ(watcher.quietCallAdapter().eventStream_create(1, timeStream, time.evSrcId, watcher.instanceId(), &bad,
                                                             "", false, 0, nullptr, false, false, false, nullptr, 0,
                                                             false),
              E_unknown_event_field);
}

TEST_F(NerioScenario, ARequestForAnInstanceThatIsGoneIsAnswered)
{
    NerioInstance client(&env, "client", kRaise);
    std::unique_ptr<NerioRequest> answer = env_test::call(client, "instance_ping", 42);
    EXPECT_EQ(answer->getErrorCode(), E_unknown_instance_id);
    EXPECT_EQ(answer->getErrorMessage(), "Unknown instance id 42.");
}

TEST_F(NerioScenario, AComponentsInstanceIsNamedAfterItAndRaises)
{
    NerioInstance* cpu = createComponentNerioInstance(&env, "IoT_Velmora.board.cpu");
    EXPECT_EQ(cpu->instanceName(), "component.IoT_Velmora.board.cpu");
    EXPECT_EQ(&cpu->currentCallAdapter(), &cpu->raisingCallAdapter());
    EXPECT_THROW(createComponentNerioInstance(&env, "IoT_Velmora.board.cpu"), NerioErrorExceptionString);
    destroyNerioInstance(cpu);
    EXPECT_EQ(env.getRegisteredInstances().size(), 2u);
}

} // namespace
} // namespace r0main
} // namespace nerio
