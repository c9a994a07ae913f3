// Event streams end to end: a producer's source on one instance, streams
// created on it by a client, events reaching the subscriber as ec_ calls.
#include "nerio_event_test_support.h"

#include "nerio/events/event_stream.h"
#include "nerio/events/nerio_event_stream.h"
#include "nerio/records/breakpoint_action.h"
#include "nerio/records/event_counter_mode.h"

#include <gtest/gtest.h>

namespace nerio {
namespace r0main {
namespace {

using env_test::EventRecorder;
using env_test::MessageLog;
using event_test::answeredU64;
using event_test::createStream;
using event_test::eventsOf;
using event_test::Producer;
using event_test::streamCall;

constexpr uint32_t kRaise = NerioInstance::kRaiseErrors;
constexpr uint64_t kNone = NerioInstance::kNone;

class EventStreamScenario : public ::testing::Test {
protected:
    EventStreamScenario()
    {
        subscriber.registerEventCallback(recorder.delegate(), "ec_INST", "Test events.", "Test");
    }

    // A stream of the producer's source to the subscriber; its esId.
    uint64_t create(const env_test::ParamWriter& more = {})
    {
        std::unique_ptr<NerioRequest> answer =
            createStream(subscriber, core.instanceId(), producer.evSrcId, subscriber.instanceId(), more);
        EXPECT_EQ(answer->getErrorCode(), E_ok) << answer->getErrorMessage();
        return answer->getErrorCode() == E_ok ? answeredU64(*answer) : kNone;
    }

    NerioInProcessEnvironment env;
    NerioInstance core{&env, "component.core", kRaise};
    NerioInstance subscriber{&env, "debugger", kRaise};
    Producer producer{core, "INST", {{"PC", "uint"}, {"DISASS", "string"}, {"FLAG", "bool"}}};
    EventRecorder recorder;
};

TEST_F(EventStreamScenario, StreamIdsComeFromTheFreeListOrTheEnd)
{
    EXPECT_EQ(create([](NerioU64JsonWriter::Container& p) { p.addMember("minEsId", uint64_t(5)); }), 5u);
    EXPECT_EQ(eventsOf(core).getFreeStreamIds(), (std::vector<uint64_t>{0, 1, 2, 3, 4}));
    EXPECT_EQ(create(), 0u);

    // On a fresh table: 0, 1, 2; 2 and then 0 destroyed are reused in that
    // order.
    NerioInstance other(&env, "component.other", kRaise);
    Producer otherSource(other, "INST");
    auto createOther = [&] {
        return answeredU64(*createStream(subscriber, other.instanceId(), otherSource.evSrcId, subscriber.instanceId()));
    };
    EXPECT_EQ(createOther(), 0u);
    EXPECT_EQ(createOther(), 1u);
    EXPECT_EQ(createOther(), 2u);
    EXPECT_EQ(streamCall(subscriber, "eventStream_destroy", other.instanceId(), 2)->getErrorCode(), E_ok);
    EXPECT_EQ(streamCall(subscriber, "eventStream_destroy", other.instanceId(), 0)->getErrorCode(), E_ok);
    EXPECT_EQ(createOther(), 2u);
    EXPECT_EQ(createOther(), 0u);

    // The table size and a destroyed id are unknown ids.
    for (uint64_t esId : {uint64_t(eventsOf(core).getStreamTableSize()), uint64_t(3)}) {
        if (esId == 3)
            streamCall(subscriber, "eventStream_destroy", core.instanceId(), 3);
        std::unique_ptr<NerioRequest> answer = streamCall(subscriber, "eventStream_enable", core.instanceId(), esId);
        EXPECT_EQ(answer->getErrorCode(), E_unknown_event_stream_id);
        EXPECT_EQ(answer->getErrorMessage(), "Unknown event stream id");
    }

    // A peer cannot make the table grow without bound.
    std::unique_ptr<NerioRequest> huge =
        createStream(subscriber, core.instanceId(), producer.evSrcId, subscriber.instanceId(),
                     [](NerioU64JsonWriter::Container& p) { p.addMember("minEsId", uint64_t(1) << 40); });
    EXPECT_EQ(huge->getErrorCode(), E_unsupported_argument_value);
    EXPECT_EQ(huge->getErrorMessage(), "minEsId must be below 1048576");
    EXPECT_LT(eventsOf(core).getStreamTableSize(), 100u);
}

TEST_F(EventStreamScenario, AnEventCarriesItsParamsInOrder)
{
    MessageLog messages(env);
    const uint64_t plain = create();
    const NerioU64JsonEncodedKey pc = makeEncodedKey("PC");
    producer.emit(1234, kNone, [&](NerioEventEmitter& e) { e.writeField(pc, uint64_t(0x80)); });
    std::vector<std::vector<uint64_t>> calls = event_test::messagesOf(messages, "ec_INST");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0][0] >> 56, 0xE1u); // a notification
    EXPECT_EQ(event_test::paramNames(calls[0]),
              (std::vector<std::string>{"instId", "time", "fields", "esId", "sInstId"}));
    std::map<std::string, NerioValue> params = event_test::paramValues(calls[0]);
    EXPECT_EQ(params.at("instId").getNumber(), subscriber.instanceId());
    EXPECT_EQ(params.at("time").getNumber(), 1234u);
    EXPECT_EQ(params.at("esId").getNumber(), plain);
    EXPECT_EQ(params.at("sInstId").getNumber(), core.instanceId());
    ASSERT_EQ(recorder.events.size(), 1u);
    EXPECT_EQ(recorder.events[0].fields.at("PC").getNumber(), 0x80u);
    EXPECT_FALSE(recorder.events[0].syncEc);

    // Synchronous: a request with "syncEc" right after "instId"; an event
    // without field writes has an empty "fields" object.
    streamCall(subscriber, "eventStream_disable", core.instanceId(), plain);
    create([](NerioU64JsonWriter::Container& p) { p.addMember("syncEc", true); });
    messages.clear();
    producer.emit(5);
    calls = event_test::messagesOf(messages, "ec_INST");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0][0] >> 56, 0xE0u);
    EXPECT_EQ(event_test::paramNames(calls[0]),
              (std::vector<std::string>{"instId", "syncEc", "time", "fields", "esId", "sInstId"}));
    ASSERT_EQ(recorder.events.size(), 2u);
    EXPECT_TRUE(recorder.events[1].fields.empty());
    EXPECT_TRUE(recorder.events[1].syncEc);
    EXPECT_EQ(core.getRequestSender().getPendingRequests().size(), 0u);
}

TEST_F(EventStreamScenario, CreationChecksItsArguments)
{
    const struct {
        const char* ecFunc;
        NerioErrorCode code;
        const char* callback; // the function the event goes to
    } cases[] = {
        {"ec", E_unsupported_argument_value, nullptr},
        {"xyz_INST", E_unsupported_argument_value, nullptr},
        {"ec_", E_ok, "ec_"},
        {"", E_ok, "ec_INST"},
    };
    for (const auto& c : cases) {
        std::unique_ptr<NerioRequest> answer =
            createStream(subscriber, core.instanceId(), producer.evSrcId, subscriber.instanceId(),
                         [&](NerioU64JsonWriter::Container& p) { p.addMember("ecFunc", std::string(c.ecFunc)); });
        EXPECT_EQ(answer->getErrorCode(), c.code) << c.ecFunc;
        if (c.code != E_ok) {
            EXPECT_EQ(answer->getErrorMessage(), "ecFunc must always start with 'ec_'");
            continue;
        }
        EventStream* stream = eventsOf(core).getEventStream(answeredU64(*answer));
        ASSERT_NE(stream, nullptr);
        EXPECT_EQ(stream->getEcFunc(), c.callback);
    }

    // A source without a creator of its own (as the trace layer publishes).
    EventSourceEntry& traced = eventsOf(core).addEventSource("TRACE", false);
    std::unique_ptr<NerioRequest> answer =
        createStream(subscriber, core.instanceId(), traced.info.evSrcId, subscriber.instanceId());
    EXPECT_EQ(answer->getErrorCode(), E_not_implemented);
    EXPECT_EQ(answer->getErrorMessage(), "Failed to create the event stream");

    answer = createStream(subscriber, core.instanceId(), 99, subscriber.instanceId());
    EXPECT_EQ(answer->getErrorCode(), E_unknown_event_source_id);
    EXPECT_EQ(answer->getErrorMessage(), "Unknown event source id");

    // NerioEventStreams take no options: a non-empty object fails and the
    // id goes back to the free list.
    const size_t before = eventsOf(core).getStreamTableSize();
    answer = createStream(subscriber, core.instanceId(), producer.evSrcId, subscriber.instanceId(),
                          [](NerioU64JsonWriter::Container& p) {
                              std::map<std::string, NerioValue> options;
                              options["bufferSize"] = NerioValue(1);
                              p.addMember("options", options);
                          });
    EXPECT_EQ(answer->getErrorCode(), E_not_supported_for_event_source);
    EXPECT_EQ(answer->getErrorMessage(), "Error setting options for event 'INST': ");
    EXPECT_EQ(eventsOf(core).getStreamTableSize(), before + 1);
    EXPECT_EQ(eventsOf(core).getEventStream(before), nullptr);
    EXPECT_EQ(eventsOf(core).getFreeStreamIds().back(), before);
}

TEST_F(EventStreamScenario, TheOtherStreamFunctionsAnswerByStreamKind)
{
    const uint64_t esId = create([](NerioU64JsonWriter::Container& p) {
        p.addMember("disable", true);
        p.addMember("startVal", uint64_t(7)); // ignored without counter
    });
    EventStream* stream = eventsOf(core).getEventStream(esId);
    ASSERT_NE(stream, nullptr);
    EXPECT_FALSE(stream->isEnabled());
    EXPECT_FALSE(stream->isCounter());

    const uint64_t target = core.instanceId();
    std::unique_ptr<NerioRequest> answer = streamCall(subscriber, "eventStream_getCounter", target, esId);
    EXPECT_EQ(answer->getErrorCode(), E_not_a_counter);
    EXPECT_EQ(answer->getErrorMessage(), "Not a counter");
    EXPECT_EQ(streamCall(subscriber, "eventStream_enable", target, esId)->getErrorCode(), E_ok);
    EXPECT_TRUE(stream->isEnabled());
    EXPECT_EQ(streamCall(subscriber, "eventStream_enable", target, esId)->getErrorCode(), E_ok);
    EXPECT_EQ(producer.emitter.size(), 1u);

    const struct {
        const char* method;
        const char* message;
    } unsupported[] = {
        {"eventStream_getState", "Failed to get the current state"},
        {"eventStream_flush", "Failed to flush event stream"},
    };
    for (const auto& c : unsupported) {
        answer = streamCall(subscriber, c.method, target, esId);
        EXPECT_EQ(answer->getErrorCode(), E_not_supported_for_event_source) << c.method;
        EXPECT_EQ(answer->getErrorMessage(), c.message);
    }
    answer = env_test::call(subscriber, "eventStream_action", target, [&](NerioU64JsonWriter::Container& p) {
        p.addMember("esId", esId);
        BreakpointAction action;
        action.action = "eventStream_disable";
        p.addMember("action", action);
    });
    EXPECT_EQ(answer->getErrorCode(), E_not_supported_for_event_source);
    EXPECT_EQ(answer->getErrorMessage(), "Error executing action");
    answer = env_test::call(subscriber, "eventStream_setOptions", target, [&](NerioU64JsonWriter::Container& p) {
        p.addMember("esId", esId);
        p.addMember("options", std::map<std::string, NerioValue>());
    });
    EXPECT_EQ(answer->getErrorCode(), E_ok);
}

TEST_F(EventStreamScenario, ACounterSendsOnlyWhatItsModeSelects)
{
    const uint64_t esId = create([](NerioU64JsonWriter::Container& p) {
        p.addMember("counter", true);
        p.addMember("startVal", uint64_t(0xFFFFFFFFFFFFFFFEull));
        EventCounterMode mode;
        mode.overflowReload = true;
        mode.overflowTrace = true;
        p.addMember("counterMode", mode);
    });
    EventStream* stream = eventsOf(core).getEventStream(esId);
    ASSERT_NE(stream, nullptr);
    const std::vector<size_t> sentAfter = {0, 1, 1, 2, 2};
    for (size_t i = 0; i < sentAfter.size(); ++i) {
        producer.emit(i);
        EXPECT_EQ(recorder.events.size(), sentAfter[i]) << "event " << i + 1;
    }
    // Reloaded at each overflow: 2^64 - 2 after the 2nd and 4th event.
    EXPECT_EQ(stream->getCounterValue(), 0xFFFFFFFFFFFFFFFFull);
    std::unique_ptr<NerioRequest> counter = streamCall(subscriber, "eventStream_getCounter", core.instanceId(), esId);
    EXPECT_EQ(answeredU64(*counter), 0xFFFFFFFFFFFFFFFFull);

    // Overflow with overflowDisableTrace: the overflowing event still goes
    // out, nothing after it.
    const uint64_t disabling = create([](NerioU64JsonWriter::Container& p) {
        p.addMember("counter", true);
        p.addMember("startVal", uint64_t(0xFFFFFFFFFFFFFFFFull));
        EventCounterMode mode;
        mode.overflowDisableTrace = true;
        mode.overflowTrace = true;
        mode.nonOverflowTrace = true;
        p.addMember("counterMode", mode);
    });
    streamCall(subscriber, "eventStream_destroy", core.instanceId(), esId);
    recorder.events.clear();
    producer.emit(10);
    producer.emit(11);
    ASSERT_EQ(recorder.events.size(), 1u);
    EXPECT_EQ(recorder.events[0].time, 10u);
    EXPECT_FALSE(eventsOf(core).getEventStream(disabling)->isEnabled());
}

TEST_F(EventStreamScenario, TraceRangesFilterByPcOrByField)
{
    const uint64_t esId = create();
    EventStream* stream = eventsOf(core).getEventStream(esId);
    auto setRanges = [&](const std::string& aspect, const std::vector<uint64_t>& ranges) {
        return env_test::call(subscriber, "eventStream_setTraceRanges", core.instanceId(),
                              [&](NerioU64JsonWriter::Container& p) {
                                  p.addMember("esId", esId);
                                  p.addMember("ranges", ranges);
                                  p.addMember("aspect", aspect);
                              });
    };
    ASSERT_EQ(setRanges(":pc", {0x1000, 0x1FFF, ~0ull})->getErrorCode(), E_ok);
    for (uint64_t pc : {uint64_t(0x1800), uint64_t(0x2000), kNone})
        producer.emit(pc, pc);
    ASSERT_EQ(recorder.events.size(), 2u);
    EXPECT_EQ(recorder.events[0].time, 0x1800u);
    EXPECT_EQ(recorder.events[1].time, kNone); // no pc: not filtered

    // Bits 4-7 only; a field as the aspect.
    ASSERT_EQ(setRanges("PC", {0x40, 0x40, 0xF0})->getErrorCode(), E_ok);
    recorder.events.clear();
    for (uint64_t value : {0x40ull, 0x4Full, 0x140ull, 0x50ull})
        producer.emitValue(value, "PC", value);
    producer.emit(99); // no PC written: not filtered
    ASSERT_EQ(recorder.events.size(), 4u);
    EXPECT_EQ(recorder.events[2].time, 0x140u);
    EXPECT_EQ(recorder.events[3].time, 99u);

    // Refusals keep the ranges; an empty list ends filtering.
    const struct {
        const char* aspect;
        std::vector<uint64_t> ranges;
    } refused[] = {
        {"PC", {1, 2, 3, 4}},
        {"NOPE", {1, 2, 3}},
        {"DISASS", {1, 2, 3}},
    };
    for (const auto& c : refused) {
        std::unique_ptr<NerioRequest> answer = setRanges(c.aspect, c.ranges);
        EXPECT_EQ(answer->getErrorCode(), E_not_supported_for_event_source) << c.aspect;
        EXPECT_EQ(answer->getErrorMessage(), "Failed to set ranges for the given aspect");
    }
    EXPECT_EQ(stream->getRanges(), (std::vector<uint64_t>{0x40, 0x40, 0xF0}));
    ASSERT_EQ(setRanges("FLAG", {})->getErrorCode(), E_ok);
    EXPECT_TRUE(stream->getAspect().empty());

    // An event the ranges reject is not counted.
    EXPECT_FALSE(traceRangesContain(5, {1, 2, ~0ull}));
    EXPECT_TRUE(traceRangesContain(5, {}));
}

TEST_F(EventStreamScenario, BooleanFieldsAreBooleansAndCanBeTheAspect)
{
    const uint64_t esId = create();
    const NerioU64JsonEncodedKey flag = makeEncodedKey("FLAG");
    auto emitFlag = [&](uint64_t time, bool value) {
        producer.emit(time, kNone, [&](NerioEventEmitter& e) { e.writeField(flag, value); });
    };
    emitFlag(1, true);
    emitFlag(2, false);
    ASSERT_EQ(recorder.events.size(), 2u);
    EXPECT_EQ(recorder.events[0].fields.at("FLAG").getType(), NerioValueType::Boolean);
    EXPECT_TRUE(recorder.events[0].fields.at("FLAG").getAsBool());
    EXPECT_FALSE(recorder.events[1].fields.at("FLAG").getAsBool());

    // Only true passes a range of 1 to 1 on the flag.
    ASSERT_EQ(eventsOf(core).getEventStream(esId)->setTraceRanges("FLAG", {1, 1, ~0ull}), E_ok);
    recorder.events.clear();
    emitFlag(3, false);
    emitFlag(4, true);
    ASSERT_EQ(recorder.events.size(), 1u);
    EXPECT_EQ(recorder.events[0].time, 4u);
}

TEST_F(EventStreamScenario, ARejectedEventLeavesTheCounterAlone)
{
    const uint64_t esId = create([](NerioU64JsonWriter::Container& p) {
        p.addMember("counter", true);
        p.addMember("startVal", uint64_t(10));
    });
    EventStream* stream = eventsOf(core).getEventStream(esId);
    ASSERT_EQ(stream->setTraceRanges(":pc", {0, 0xFF, ~0ull}), E_ok);
    producer.emit(1, 0x1000);
    EXPECT_EQ(stream->getCounterValue(), 10u);
    producer.emit(2, 0x10);
    EXPECT_EQ(stream->getCounterValue(), 11u);
}

// A subscriber whose synchronous callback destroys or disables streams of
// the instance that waits for it.
struct Meddler {
    NerioInstance* caller = nullptr;
    uint64_t target = 0;
    std::vector<uint64_t> destroy;
    std::vector<uint64_t> disable;
    int calls = 0;
    NerioErrorCode onEvent(uint64_t, const NerioEventFields&, uint64_t, uint64_t, bool, std::string&)
    {
        ++calls;
        for (uint64_t esId : destroy)
            EXPECT_EQ(streamCall(*caller, "eventStream_destroy", target, esId)->getErrorCode(), E_ok);
        for (uint64_t esId : disable)
            EXPECT_EQ(streamCall(*caller, "eventStream_disable", target, esId)->getErrorCode(), E_ok);
        destroy.clear();
        disable.clear();
        return E_ok;
    }
};

TEST_F(EventStreamScenario, ACallbackMayDestroyItsOwnStream)
{
    Meddler meddler;
    meddler.caller = &subscriber;
    meddler.target = core.instanceId();
    subscriber.registerEventCallback(EventCallbackDelegate::bind<Meddler, &Meddler::onEvent>(&meddler), "ec_meddle",
                                     "Meddling events.", "Test");
    // Synchronous, and as a notification that this environment delivers
    // while the stream is still sending it.
    for (bool syncEc : {true, false}) {
        const uint64_t esId = create([&](NerioU64JsonWriter::Container& p) {
            p.addMember("syncEc", syncEc);
            p.addMember("ecFunc", std::string("ec_meddle"));
        });
        meddler.calls = 0;
        meddler.destroy = {esId};
        producer.emit(1);
        EXPECT_EQ(meddler.calls, 1);
        EXPECT_EQ(eventsOf(core).getEventStream(esId), nullptr);
        EXPECT_TRUE(producer.emitter.empty());
        producer.emit(2);
        EXPECT_EQ(meddler.calls, 1);
    }
}

TEST_F(EventStreamScenario, AStreamDisabledByAnEarlierCallbackGetsNothingOfTheEvent)
{
    Meddler meddler;
    meddler.caller = &subscriber;
    meddler.target = core.instanceId();
    subscriber.registerEventCallback(EventCallbackDelegate::bind<Meddler, &Meddler::onEvent>(&meddler), "ec_meddle",
                                     "Meddling events.", "Test");
    auto meddling = [](NerioU64JsonWriter::Container& p) {
        p.addMember("syncEc", true);
        p.addMember("ecFunc", std::string("ec_meddle"));
    };
    EventStream* a = eventsOf(core).getEventStream(create(meddling));
    EventStream* b = eventsOf(core).getEventStream(create(meddling));
    // The emitter walks its set in pointer order: the first callback
    // disables the later stream.
    EventStream* later = a < b ? b : a;
    meddler.disable = {later->getEsId()};
    producer.emit(1);
    EXPECT_EQ(meddler.calls, 1);
    EXPECT_FALSE(later->isEnabled());
    EXPECT_EQ(producer.emitter.size(), 1u);
}

TEST_F(EventStreamScenario, EnableAndDisableAreIdempotent)
{
    NerioEventEmitter emitter;
    NerioEventStream stream(&emitter);
    EXPECT_EQ(stream.disable(), E_ok);
    EXPECT_EQ(stream.enable(), E_ok);
    EXPECT_EQ(stream.enable(), E_ok);
    EXPECT_EQ(emitter.size(), 1u);
    // The set holds it although it counts as disabled: refused.
    EXPECT_EQ(stream.disable(), E_ok);
    emitter.getStreams().insert(&stream);
    EXPECT_EQ(stream.enable(), E_error_enabling_event_stream);
    emitter.getStreams().clear();
    EXPECT_EQ(stream.enable(), E_ok);
    emitter.getStreams().clear();
    EXPECT_EQ(stream.disable(), E_error_disabling_event_stream);
    EXPECT_TRUE(stream.isEnabled());
}

TEST_F(EventStreamScenario, SourceEntriesStayPutWhileTheTableGrows)
{
    const uint64_t esId = create();
    EventStream* stream = eventsOf(core).getEventStream(esId);
    EventSourceEntry* entry = stream->getSource();
    for (int i = 0; i < 1000; ++i)
        eventsOf(core).addEventSource("MORE" + std::to_string(i), true);
    EXPECT_EQ(stream->getSource(), entry);
    EXPECT_EQ(entry->info.name, "INST");
    EXPECT_EQ(stream->setTraceRanges("PC", {1, 2, 3}), E_ok);
}

TEST_F(EventStreamScenario, StreamsOfAnInstanceThatLeavesAreDestroyed)
{
    std::unique_ptr<NerioInstance> leaving(new NerioInstance(&env, "leaving", kRaise));
    const uint64_t mine = create();
    std::unique_ptr<NerioRequest> answer =
        createStream(subscriber, core.instanceId(), producer.evSrcId, leaving->instanceId());
    const uint64_t theirs = answeredU64(*answer);
    EXPECT_TRUE(eventsOf(core).isRegistryCallbackRequested());
    EXPECT_EQ(producer.emitter.size(), 2u);
    leaving.reset();
    EXPECT_EQ(eventsOf(core).getEventStream(theirs), nullptr);
    EXPECT_NE(eventsOf(core).getEventStream(mine), nullptr);
    EXPECT_EQ(producer.emitter.size(), 1u);

    // Other registry events change nothing.
    NerioEventFields fields;
    fields["EVENT"] = NerioValue("added");
    fields["INST_ID"].setU64(subscriber.instanceId());
    std::string text;
    EXPECT_EQ(eventsOf(core).onRegistryChanged(0, fields, 0, 0, false, text), E_ok);
    fields["EVENT"] = NerioValue("removed");
    fields["INST_ID"].setU64(12345);
    EXPECT_EQ(eventsOf(core).onRegistryChanged(0, fields, 0, 0, false, text), E_ok);
    EXPECT_NE(eventsOf(core).getEventStream(mine), nullptr);
}

} // namespace
} // namespace r0main
} // namespace nerio
