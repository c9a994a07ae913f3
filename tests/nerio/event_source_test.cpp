// The event add-on's source table and its listing, and sources that stand
// for sources of another instance.
#include "nerio_event_test_support.h"

#include "nerio/events/event_stream.h"
#include "nerio/records/event_source_info.h"
#include "nerio/records/function_info.h"
#include "nerio/support/nerio_internal_error.h"

#include <gtest/gtest.h>

namespace nerio {
namespace r0main {
namespace {

using env_test::EventRecorder;
using event_test::answeredU64;
using event_test::createStream;
using event_test::eventsOf;
using event_test::Producer;
using event_test::streamCall;

constexpr uint32_t kRaise = NerioInstance::kRaiseErrors;

std::vector<std::string> listedNames(NerioInstance& from, uint64_t target)
{
    std::vector<EventSourceInfo> list;
    EXPECT_EQ(from.quietCallAdapter().event_getEventSources(target, list), E_ok);
    std::vector<std::string> names;
    for (const EventSourceInfo& source : list)
        names.push_back(source.name + "#" + std::to_string(source.evSrcId));
    return names;
}

template <class F>
std::string internalError(F f)
{
    try {
        f();
    } catch (const NerioInternalError& error) {
        return error.getMessage();
    }
    return "(no error)";
}

class EventSourceScenario : public ::testing::Test {
protected:
    NerioInProcessEnvironment env;
    NerioInstance core{&env, "component.core", kRaise};
    NerioInstance client{&env, "client", kRaise};
};

TEST_F(EventSourceScenario, TheTableListsDescribesRenamesAndDeletes)
{
    NerioInstanceEvent& events = eventsOf(core);
    EXPECT_TRUE(listedNames(client, core.instanceId()).empty());

    events.addEventSource("A", false);
    events.addEventSource("HIDDEN", true);
    events.addEventSource("A", false); // takes the name over
    EXPECT_EQ(listedNames(client, core.instanceId()), (std::vector<std::string>{"A#0", "A#2"}));
    EventSourceInfo info;
    EXPECT_EQ(client.quietCallAdapter().event_getEventSource(core.instanceId(), info, "A"), E_ok);
    EXPECT_EQ(info.evSrcId, 2u);
    EXPECT_EQ(client.quietCallAdapter().event_getEventSource(core.instanceId(), info, "HIDDEN"), E_ok);
    EXPECT_EQ(info.evSrcId, 1u);

    events.deleteEventSource("A");
    EXPECT_EQ(client.quietCallAdapter().event_getEventSource(core.instanceId(), info, "A"), E_unknown_event_source);
    EXPECT_EQ(listedNames(client, core.instanceId()), (std::vector<std::string>{"A#0"}));
    EXPECT_EQ(events.addEventSource("C", false).info.evSrcId, 3u);

    // Renaming onto an existing name deletes that source.
    events.addEventSource("B", false);
    events.renameEventSource("C", "B");
    EXPECT_EQ(events.enhanceEventSource("B").info.evSrcId, 3u);
    EXPECT_FALSE(events.getEventSourceEntry(4)->inUse);
    EXPECT_FALSE(events.hasEventSource("C"));
    events.renameEventSource("B", "B"); // no change
    EXPECT_TRUE(events.enhanceEventSource("B").inUse);

    EventSourceEntry complete;
    complete.info.name = "B";
    EXPECT_EQ(internalError([&] { events.addEventSourceInfo(complete); }), "Duplicate event source added");
    complete.info.name = "D";
    EXPECT_EQ(events.addEventSourceInfo(complete), 5u);

    EXPECT_EQ(internalError([&] { events.enhanceEventSource("X"); }), "enhanceEventSource(X): Unknown event source");
    EXPECT_EQ(internalError([&] { events.renameEventSource("X", "Y"); }),
              "renameEventSource(X, Y): Unknown event source");
    EXPECT_EQ(internalError([&] { events.deleteEventSource("X"); }),
              "Internal Error: Unknown event in deleteEventSource, instance name = component.core, event name = X");

    std::unique_ptr<NerioRequest> answer = env_test::call(client, "event_getEventSource", core.instanceId(),
                                                          [](NerioU64JsonWriter::Container& p) {
                                                              p.addMember("name", std::string("nothing"));
                                                          });
    EXPECT_EQ(answer->getErrorCode(), E_unknown_event_source);
    EXPECT_EQ(answer->getErrorMessage(), "Unknown event source");
}

TEST_F(EventSourceScenario, OneInstanceCarriesOneEventAddOn)
{
    eventsOf(core);
    try {
        NerioInstanceEvent second(&core);
        FAIL() << "no exception";
    } catch (const NerioInternalError& error) {
        EXPECT_EQ(error.getMessage(), "NerioFunctionDecoder::registerFunction(event_getEventSources): function is "
                                      "already registered");
    }
    // An unattached add-on keeps sources and registers nothing.
    NerioInstanceEvent loose(nullptr);
    EXPECT_EQ(loose.getLog().getName(), "unattached NerioInstanceEvent");
    EXPECT_EQ(loose.addEventSource("S", false).info.evSrcId, 0u);
}

TEST_F(EventSourceScenario, AProxySourceCreatesItsStreamsInTheTarget)
{
    NerioInstance target(&env, "component.target", kRaise);
    Producer producer(target, "REAL");
    NerioInstance viewer(&env, "viewer", kRaise);
    EventRecorder recorder;
    viewer.registerEventCallback(recorder.delegate(), "ec_REAL", "Events.", "Test");
    // Pad the proxy's stream table so that the target's ids must follow it.
    NerioInstanceEvent& proxyEvents = eventsOf(core);
    Producer local(core, "LOCAL");
    for (int i = 0; i < 3; ++i)
        createStream(client, core.instanceId(), local.evSrcId, client.instanceId());

    auto registerProxy = [&] {
        return env_test::call(client, "event_registerProxyEventSource", core.instanceId(),
                              [&](NerioU64JsonWriter::Container& p) {
                                  p.addMember("name", std::string("REAL"));
                                  p.addMember("targetInstId", target.instanceId());
                              });
    };
    ASSERT_EQ(registerProxy()->getErrorCode(), E_ok);
    std::unique_ptr<NerioRequest> again = registerProxy();
    EXPECT_EQ(again->getErrorCode(), E_event_source_already_registered);
    EXPECT_EQ(again->getErrorMessage(), "Event already registered with instance Id = " +
                                            std::to_string(core.instanceId()));

    EventSourceInfo proxied;
    ASSERT_EQ(client.quietCallAdapter().event_getEventSource(core.instanceId(), proxied, "REAL"), E_ok);
    std::unique_ptr<NerioRequest> created =
        createStream(viewer, core.instanceId(), proxied.evSrcId, viewer.instanceId());
    ASSERT_EQ(created->getErrorCode(), E_ok) << created->getErrorMessage();
    const uint64_t esId = answeredU64(*created);
    EXPECT_GE(esId, 3u);
    EventStream* local0 = proxyEvents.getEventStream(esId);
    ASSERT_NE(local0, nullptr);
    EXPECT_TRUE(local0->isProxy());
    ASSERT_NE(eventsOf(target).getEventStream(esId), nullptr);

    // Events come from the target but name the proxy as their source.
    producer.emit(7);
    ASSERT_EQ(recorder.events.size(), 1u);
    EXPECT_EQ(recorder.events[0].sInstId, core.instanceId());
    EXPECT_EQ(recorder.events[0].esId, esId);

    // Stream functions are forwarded.
    EXPECT_EQ(streamCall(viewer, "eventStream_disable", core.instanceId(), esId)->getErrorCode(), E_ok);
    EXPECT_FALSE(eventsOf(target).getEventStream(esId)->isEnabled());
    EXPECT_EQ(streamCall(viewer, "eventStream_getCounter", core.instanceId(), esId)->getErrorCode(), E_not_a_counter);

    // Unregistering destroys the streams in both instances.
    std::unique_ptr<NerioRequest> gone = env_test::call(client, "event_unregisterProxyEventSource", core.instanceId(),
                                                        [](NerioU64JsonWriter::Container& p) {
                                                            p.addMember("name", std::string("REAL"));
                                                        });
    EXPECT_EQ(gone->getErrorCode(), E_ok) << gone->getErrorMessage();
    EXPECT_EQ(proxyEvents.getEventStream(esId), nullptr);
    EXPECT_EQ(eventsOf(target).getEventStream(esId), nullptr);
    EXPECT_FALSE(proxyEvents.hasEventSource("REAL"));

    const struct {
        const char* name;
        const char* message;
    } refusals[] = {
        {"REAL", "Event is unknown to instance ID = "},
        {"LOCAL", "Event is not registered with instance ID = "},
    };
    for (const auto& c : refusals) {
        std::unique_ptr<NerioRequest> answer = env_test::call(client, "event_unregisterProxyEventSource",
                                                              core.instanceId(), [&](NerioU64JsonWriter::Container& p) {
                                                                  p.addMember("name", std::string(c.name));
                                                              });
        EXPECT_EQ(answer->getErrorCode(), E_unknown_event_source);
        EXPECT_EQ(answer->getErrorMessage(), c.message + std::to_string(core.instanceId()));
    }
}

// Proxies from the client's side: what registering refuses, the default
// target, ids that follow the larger table, forwarded answers and destroys.
class ProxySourceScenario : public EventSourceScenario {
protected:
    std::unique_ptr<NerioRequest> registerProxy(const std::string& name, const uint64_t* targetInstId)
    {
        return env_test::call(client, "event_registerProxyEventSource", core.instanceId(),
                              [&](NerioU64JsonWriter::Container& p) {
                                  p.addMember("name", name);
                                  if (targetInstId != nullptr)
                                      p.addMember("targetInstId", *targetInstId);
                              });
    }
    uint64_t proxyEvSrcId(const std::string& name)
    {
        EventSourceInfo info;
        EXPECT_EQ(client.quietCallAdapter().event_getEventSource(core.instanceId(), info, name), E_ok);
        return info.evSrcId;
    }
    uint64_t createOn(NerioInstance& instance, uint64_t evSrcId, const env_test::ParamWriter& more = {})
    {
        std::unique_ptr<NerioRequest> answer =
            createStream(client, instance.instanceId(), evSrcId, client.instanceId(), more);
        EXPECT_EQ(answer->getErrorCode(), E_ok) << answer->getErrorMessage();
        return answeredU64(*answer);
    }

    NerioInstance target{&env, "component.target", kRaise};
    Producer real{target, "REAL"};
    Producer local{core, "LOCAL"};
};

TEST_F(ProxySourceScenario, RegisteringRefusesKnownNamesAndUnknownTargetSources)
{
    const uint64_t targetId = target.instanceId();
    ASSERT_EQ(registerProxy("REAL", &targetId)->getErrorCode(), E_ok);
    for (const char* name : {"REAL", "LOCAL"}) {
        std::unique_ptr<NerioRequest> again = registerProxy(name, &targetId);
        EXPECT_EQ(again->getErrorCode(), 0xE150) << name;
        EXPECT_EQ(again->getErrorMessage(),
                  "Event already registered with instance Id = " + std::to_string(core.instanceId()));
    }
    const size_t sources = eventsOf(core).getEventSourceCount();
    std::unique_ptr<NerioRequest> missing = registerProxy("MISSING", &targetId);
    EXPECT_EQ(missing->getErrorCode(), E_unknown_event_source);
    EXPECT_FALSE(eventsOf(core).hasEventSource("MISSING"));
    EXPECT_EQ(eventsOf(core).getEventSourceCount(), sources);

    // Without targetInstId the caller is the target.
    Producer own(client, "CLIENT_EVENTS");
    ASSERT_EQ(registerProxy("CLIENT_EVENTS", nullptr)->getErrorCode(), E_ok);
    const EventSourceEntry* entry = eventsOf(core).getEventSourceEntry(proxyEvSrcId("CLIENT_EVENTS"));
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->isProxy);
    EXPECT_EQ(entry->proxyTargetInstId, client.instanceId());
    EXPECT_EQ(entry->proxyTargetEvSrcId, own.evSrcId);
}

TEST_F(ProxySourceScenario, TheFunctionsDescribeThemselves)
{
    std::map<std::string, FunctionInfo> functions;
    ASSERT_EQ(client.quietCallAdapter().instance_getFunctionInfo(core.instanceId(), functions, "event_"), E_ok);
    const FunctionInfo& add = functions.at("event_registerProxyEventSource");
    EXPECT_EQ(add.description,
              "Register a proxy event which transparently forwards all calls on such events to a target instance. "
              "This can be used to expose an event on a proxy instance while it is implemented in the target "
              "instance. The main use-case is to add global events to the global instance and implement them in "
              "another instance. This function is an internal infrastructure function. Clients never need to call "
              "this function. Calling this function for an already registered event (proxy or normal event) returns "
              "E_event_source_already_registered. The target instance must already be registered in the global "
              "instance and the event must already be added to the target instance before calling this function.");
    EXPECT_TRUE(add.args.at("targetInstId").optional);
    EXPECT_FALSE(add.args.at("name").optional);
    const FunctionInfo& remove = functions.at("event_unregisterProxyEventSource");
    EXPECT_EQ(remove.description, "Unregister proxy event. This is the counterpart of event_registerProxyEventSource(). "
                                  "This function is an internal infrastructure function. Clients never need to call "
                                  "this function.");
    EXPECT_EQ(remove.retval.type, "Null");
    EXPECT_EQ(remove.retval.description, "Function has no return value.");
}

TEST_F(ProxySourceScenario, StreamsTakeTheTargetsIdAndForwardTheirCalls)
{
    const uint64_t targetId = target.instanceId();
    ASSERT_EQ(registerProxy("REAL", &targetId)->getErrorCode(), E_ok);
    for (int i = 0; i < 5; ++i)
        createOn(core, local.evSrcId);
    for (int i = 0; i < 7; ++i)
        createOn(target, real.evSrcId);
    env_test::MessageLog log(env);
    const uint64_t esId = createOn(core, proxyEvSrcId("REAL"), [](NerioU64JsonWriter::Container& p) {
        p.addMember("counter", true);
        p.addMember("startVal", uint64_t(41));
    });
    EXPECT_EQ(esId, 7u);
    const std::vector<std::vector<uint64_t>> forwarded = event_test::messagesOf(log, "eventStream_create");
    ASSERT_EQ(forwarded.size(), 2u);
    EXPECT_EQ(event_test::paramValues(forwarded[1]).at("minEsId").getNumber(), 5u);
    EXPECT_EQ(eventsOf(core).getFreeStreamIds(), (std::vector<uint64_t>{5, 6}));
    ASSERT_NE(eventsOf(target).getEventStream(esId), nullptr);

    std::unique_ptr<NerioRequest> counter = streamCall(client, "eventStream_getCounter", core.instanceId(), esId);
    ASSERT_EQ(counter->getErrorCode(), E_ok) << counter->getErrorMessage();
    EXPECT_EQ(answeredU64(*counter), 41u);
    // The target's refusal reaches the client unchanged.
    std::unique_ptr<NerioRequest> direct = streamCall(client, "eventStream_getState", target.instanceId(), esId);
    std::unique_ptr<NerioRequest> state = streamCall(client, "eventStream_getState", core.instanceId(), esId);
    EXPECT_EQ(state->getErrorCode(), direct->getErrorCode());
    EXPECT_EQ(state->getErrorMessage(), direct->getErrorMessage());

    // A destroy the target refuses keeps the local stream.
    ASSERT_EQ(streamCall(client, "eventStream_destroy", target.instanceId(), esId)->getErrorCode(), E_ok);
    std::unique_ptr<NerioRequest> refused = streamCall(client, "eventStream_destroy", core.instanceId(), esId);
    EXPECT_EQ(refused->getErrorCode(), E_unknown_event_stream_id);
    EXPECT_NE(eventsOf(core).getEventStream(esId), nullptr);
}

TEST_F(ProxySourceScenario, UnregisteringDestroysEveryStreamOnBothSides)
{
    const uint64_t targetId = target.instanceId();
    ASSERT_EQ(registerProxy("REAL", &targetId)->getErrorCode(), E_ok);
    const uint64_t first = createOn(core, proxyEvSrcId("REAL"));
    const uint64_t second = createOn(core, proxyEvSrcId("REAL"));
    ASSERT_NE(first, second);
    std::unique_ptr<NerioRequest> gone = env_test::call(client, "event_unregisterProxyEventSource", core.instanceId(),
                                                        [](NerioU64JsonWriter::Container& p) {
                                                            p.addMember("name", std::string("REAL"));
                                                        });
    EXPECT_EQ(gone->getErrorCode(), E_ok) << gone->getErrorMessage();
    for (uint64_t esId : {first, second}) {
        EXPECT_EQ(eventsOf(core).getEventStream(esId), nullptr);
        EXPECT_EQ(eventsOf(target).getEventStream(esId), nullptr);
    }
    EXPECT_FALSE(eventsOf(core).hasEventSource("REAL"));
}

} // namespace
} // namespace r0main
} // namespace nerio
