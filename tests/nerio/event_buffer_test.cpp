// Event buffers: a client creates a buffer on its own instance that
// collects the events of a producer's source on another instance and
// hands them to a buffer callback.
#include "nerio_event_test_support.h"

#include "nerio/events/event_buffer.h"
#include "nerio/events/event_stream.h"
#include "nerio/records/event_buffer_info.h"
#include "nerio/records/event_data.h"
#include "nerio/records/event_stream_info.h"

#include <gtest/gtest.h>

namespace nerio {
namespace r0main {
namespace {

using event_test::eventsOf;
using event_test::Producer;

constexpr uint32_t kRaise = NerioInstance::kRaiseErrors;
// Ids read from an answer start out as this, so a missing id does not pass for buffer 0, which is
// a real id.
constexpr uint64_t kNone = NerioInstance::kNone;

// Receives the buffer callbacks.
struct BufferSink {
    // Keeps a copy of the data, so a case can look at a call after the buffer has been emptied or
    // destroyed, and gives back whatever answer is set.
    NerioErrorCode onBuffer(const EventBufferCallbackData& data)
    {
        calls.push_back(data);
        return answer;
    }
    // The delegate is bound to this object's address, so the sink must stay where it is for as
    // long as buffers may call it.
    EventBufferCallbackDelegate delegate()
    {
        return EventBufferCallbackDelegate::bind<BufferSink, &BufferSink::onBuffer>(this);
    }

    std::vector<EventBufferCallbackData> calls;
    NerioErrorCode answer = E_ok;
};

// The producer on core emits, a stream carries each event to the owner's instance, the buffer
// there stores it, and the sink records what is handed on. gtest builds a new fixture for each
// case, so the first buffer a case makes on the owner has id 0; several cases rely on that number.
class EventBufferScenario : public ::testing::Test {
protected:
    EventBufferScenario()
    {
        // The result is dropped: the call is made for its effect on the owner, ahead of the
        // registration and of any buffer request.
        eventsOf(owner);
        // The name must match the ebcFunc that createBuffer() sends, or the buffers would not find
        // the sink.
        owner.registerEventBufferCallback(sink.delegate(), "ebc_test", event_test::kBufferCallbackInfo, "Test");
    }

    // eventBuffer_create on the owner, called by the owner itself, for the
    // given streams of the producer's instance.
    std::unique_ptr<NerioRequest> createBuffer(const std::string& mode, uint64_t bufferSize,
                                               std::vector<EventStreamInfo> infos = {})
    {
        // An empty list stands for one stream of INST found by name, so a buffer without any
        // stream cannot be asked for through this helper.
        if (infos.empty())
            infos.push_back(EventStreamInfo(core.instanceId(), "INST"));
        return env_test::call(owner, "eventBuffer_create", owner.instanceId(), [&](NerioU64JsonWriter::Container& p) {
            p.addMember("eventStreamInfos", infos);
            p.addMember("mode", mode);
            p.addMember("bufferSize", bufferSize);
            p.addMember("ebcFunc", std::string("ebc_test"));
        });
    }

    // For cases that expect success. A failure is reported but does not stop the case, which then
    // goes on with whatever id was read.
    uint64_t create(const std::string& mode, uint64_t bufferSize, std::vector<EventStreamInfo> infos = {})
    {
        std::unique_ptr<NerioRequest> answer = createBuffer(mode, bufferSize, std::move(infos));
        EXPECT_EQ(answer->getErrorCode(), E_ok) << answer->getErrorMessage();
        NerioU64JsonReader::ObjectReader result = answer->getResult().openObject();
        uint64_t evBufId = kNone;
        result.getMember(std::string("evBufId"), evBufId);
        return evBufId;
    }

    // Serves flush and destroy alike, as both take just the id. The answer is returned unchecked
    // so that cases can also ask for failures.
    std::unique_ptr<NerioRequest> bufferCall(const char* method, uint64_t evBufId)
    {
        return env_test::call(owner, method, owner.instanceId(),
                              [&](NerioU64JsonWriter::Container& p) { p.addMember("evBufId", evBufId); });
    }

    // The id must name a living buffer, as the pointer is dereferenced without a check. Cases that
    // expect the buffer to be gone ask hasEventBuffer() instead.
    EventBuffer& buffer(uint64_t evBufId) { return *eventsOf(owner).getEventBuffer(evBufId); }

    // One event of exactly 30 words in a buffer: 8 words of the event
    // object around a fields object of 22 ({"d": 18 packed words}).
    void emitThirtyWords(uint64_t time)
    {
        const NerioU64JsonEncodedKey d = makeEncodedKey("d");
        // 18 packed words make the fields object 22 words and the event 22 + 8 = 30, which is 240
        // bytes. The capacities in the overwrite and drop cases are chosen around this number, so
        // changing it changes their counts.
        const std::vector<uint64_t> words(18, time);
        producer.emit(time, kNone, [&](NerioEventEmitter& e) { e.writeField(d, words); });
    }

    // The order matters: both instances take the environment's address and the producer takes
    // core, so each must be built after what it uses. Destruction runs the other way round.
    NerioInProcessEnvironment env;
    NerioInstance core{&env, "component.core", kRaise};
    NerioInstance owner{&env, "tool", kRaise};
    Producer producer{core, "INST", {{"PC", "uint"}, {"X", "uint"}}};
    BufferSink sink;
};

TEST_F(EventBufferScenario, AnUnknownModeCreatesNothing)
{
    // Differs from the valid "send" by its capital letter alone, so this also shows that modes are
    // matched with regard to case.
    std::unique_ptr<NerioRequest> answer = createBuffer("Send", 8);
    EXPECT_EQ(answer->getErrorCode(), E_unsupported_mode);
    EXPECT_EQ(answer->getErrorMessage(), "Unknown event buffer mode");
    // The first buffer would have had id 0, so its absence together with the empty emitter shows
    // that neither a buffer nor a stream was left behind.
    EXPECT_FALSE(eventsOf(owner).hasEventBuffer(0));
    EXPECT_TRUE(producer.emitter.empty());

    // Source instance ids index a table: absurd ones are refused.
    std::vector<EventStreamInfo> far{EventStreamInfo(uint64_t(1) << 40, "INST")};
    answer = createBuffer("send", 8, far);
    EXPECT_EQ(answer->getErrorCode(), E_unknown_instance_id);

    // A size whose word count would wrap is refused.
    answer = createBuffer("send", 0xFFFFFFFFFFFFFFFFull);
    // The limit is 2^32 bytes, or 2^29 words of 8 bytes. The size asked for is 2^64 - 1, where
    // adding 7 to round up to whole words would wrap around to 6.
    EXPECT_EQ(answer->getErrorCode(), E_unsupported_argument_value);
    EXPECT_EQ(answer->getErrorMessage(), "bufferSize must be at most 4294967296");
}

TEST_F(EventBufferScenario, SendModeCallsBackWhenFull)
{
    // The size is in bytes and is rounded up to whole words, so 1 byte gives a capacity of 1 word.
    // An event takes more than that, so each one fills the buffer and is sent by itself.
    const uint64_t id = create("send", 1);
    EXPECT_EQ(buffer(id).getCapacity(), 1u);
    producer.emitValue(10, "PC", 0x100);
    producer.emitValue(11, "PC", 0x104);
    ASSERT_EQ(sink.calls.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        const EventBufferCallbackData& call = sink.calls[i];
        EXPECT_EQ(call.reason, "send");
        EXPECT_EQ(call.evBufId, id);
        EXPECT_EQ(call.sInstId, owner.instanceId());
        ASSERT_EQ(call.events.size(), 1u);
        EXPECT_EQ(call.events[0].at("time").getNumber(), 10u + i);
        // The index of the stream's record in the eventStreamInfos list of the request, not the
        // stream's id; this buffer has one record, hence 0.
        EXPECT_EQ(call.events[0].at("esInfoId").getNumber(), 0u);
    }
    // Sending empties the buffer; otherwise the second call would have carried both events.
    EXPECT_EQ(buffer(id).getEventCount(), 0u);

    // Size 0 in send mode: every event at once.
    const uint64_t zero = create("send", 0);
    (void)zero;
    // The first buffer is still alive and also gets the next event, so the two earlier calls are
    // cleared to make the count below plain.
    sink.calls.clear();
    producer.emitValue(12, "PC", 1);
    EXPECT_EQ(sink.calls.size(), 2u); // one per buffer
}

TEST_F(EventBufferScenario, OverwriteModeKeepsTheNewestEvents)
{
    // 800 bytes are 100 words, which is room for three events of 30 words and part of a fourth.
    const uint64_t id = create("overwrite", 100 * 8);
    emitThirtyWords(1);
    ASSERT_EQ(buffer(id).usedWords(), 30u);
    for (uint64_t t = 2; t <= 6; ++t)
        emitThirtyWords(t);
    // Six events are 180 words, well over the capacity, and nothing has been dropped yet: the
    // buffer may run over for a while before it is trimmed.
    EXPECT_EQ(buffer(id).getEventCount(), 6u);
    emitThirtyWords(7); // 210 words: the 3 oldest go
    // Trimming drops the oldest events while at least 100 words remain: 210, 180, 150, 120.
    // Dropping one more would leave 90, so times 4 to 7 stay.
    EXPECT_EQ(buffer(id).getEventCount(), 4u);
    EXPECT_EQ(buffer(id).usedWords(), 120u);
    // Going over the capacity in this mode drops events and does not call back.
    EXPECT_TRUE(sink.calls.empty());

    // A flush trims the same way, then sends.
    emitThirtyWords(8);
    emitThirtyWords(9);
    // The buffer now holds times 4 to 9, 180 words, which did not trigger a trim on arrival. The
    // flush drops 4 and 5 to reach 120 words, so the callback gets 6 to 9.
    ASSERT_EQ(bufferCall("eventBuffer_flush", id)->getErrorCode(), E_ok);
    ASSERT_EQ(sink.calls.size(), 1u);
    EXPECT_EQ(sink.calls[0].reason, "flush");
    ASSERT_EQ(sink.calls[0].events.size(), 4u);
    EXPECT_EQ(sink.calls[0].events[0].at("time").getNumber(), 6u);
    EXPECT_EQ(sink.calls[0].events[3].at("time").getNumber(), 9u);
    EXPECT_EQ(buffer(id).getEventCount(), 0u);

    // Size 0: only the newest event stays.
    const uint64_t zero = create("overwrite", 0);
    emitThirtyWords(10);
    emitThirtyWords(11);
    // With a capacity of 0 the size alone would let even this event go, as 0 words are still
    // enough. The newest event is kept regardless.
    EXPECT_EQ(buffer(zero).getEventCount(), 1u);
}

TEST_F(EventBufferScenario, DropModeIgnoresEventsOnceFull)
{
    // 480 bytes are 60 words, exactly two events, so the third finds the buffer full without
    // running over it.
    const uint64_t id = create("drop", 60 * 8);
    emitThirtyWords(1);
    emitThirtyWords(2);
    emitThirtyWords(3); // exactly full before: ignored
    // Fullness is judged before an event is added: 60 words used of 60 already counts as full, so
    // time 3 is lost rather than replacing an older event.
    EXPECT_EQ(buffer(id).getEventCount(), 2u);
    ASSERT_EQ(bufferCall("eventBuffer_flush", id)->getErrorCode(), E_ok);
    emitThirtyWords(4);
    // The flush made room, so the buffer takes events again; being full is not a lasting state.
    EXPECT_EQ(buffer(id).getEventCount(), 1u);

    // 0 words used of 0 is full from the start, so this buffer never takes an event.
    const uint64_t none = create("drop", 0);
    emitThirtyWords(5);
    EXPECT_EQ(buffer(none).getEventCount(), 0u);
}

TEST_F(EventBufferScenario, FlushingAnEmptyBufferSendsAnEmptyList)
{
    const uint64_t id = create("send", 1024);
    ASSERT_EQ(bufferCall("eventBuffer_flush", id)->getErrorCode(), E_ok);
    ASSERT_EQ(sink.calls.size(), 1u);
    EXPECT_EQ(sink.calls[0].reason, "flush");
    EXPECT_TRUE(sink.calls[0].events.empty());

    // No buffer has id 77. The message names the method that was called, so both are tried to show
    // that each reports its own name.
    for (const char* method : {"eventBuffer_flush", "eventBuffer_destroy"}) {
        std::unique_ptr<NerioRequest> answer = bufferCall(method, 77);
        EXPECT_EQ(answer->getErrorCode(), E_unknown_event_buffer_id);
        EXPECT_EQ(answer->getErrorMessage(), std::string("Unknown event buffer id (in ") + method + "())");
    }
}

TEST_F(EventBufferScenario, EventsNameTheirStreamRecordAndReadBackWithoutFields)
{
    // Two records for the same source make two separate streams, so each event of the producer is
    // stored twice, told apart by esInfoId 0 and 1.
    std::vector<EventStreamInfo> infos{EventStreamInfo(core.instanceId(), "INST"),
                                       EventStreamInfo(core.instanceId(), "INST")};
    infos[1].hasFields = true; // NerioEventStreams send all fields anyway
    // 1 MiB is far more than this case emits, so nothing is sent and the stored words can be
    // examined in place.
    std::unique_ptr<NerioRequest> answer = createBuffer("send", 1 << 20, infos);
    ASSERT_EQ(answer->getErrorCode(), E_ok);
    NerioU64JsonReader::ObjectReader result = answer->getResult().openObject();
    std::vector<EventStreamInfo> created;
    // The answer returns the records completed: the request gave the source by name, and evSrcId
    // and esId have been filled in.
    result.getMember(std::string("eventStreamInfos"), created);
    ASSERT_EQ(created.size(), 2u);
    EXPECT_EQ(created[0].evSrcId, producer.evSrcId);
    EXPECT_NE(created[0].esId, created[1].esId);
    uint64_t id = kNone;
    result.getMember(std::string("evBufId"), id);

    producer.emitValue(3, "PC", 9);
    EXPECT_EQ(buffer(id).getEventCount(), 2u);

    // A call without "fields" is stored as {"time", "esInfoId"} only, and
    // the library reads it back.
    env_test::notify(core, "ec_eventBuffer", owner.instanceId(), [&](NerioU64JsonWriter::Container& p) {
        // Sent straight to the owner as a stream would, using the second stream's id, so the event
        // is filed under that stream's record without passing through the emitter.
        p.addMember("time", uint64_t(4));
        p.addMember("esId", created[1].esId);
        p.addMember("sInstId", core.instanceId());
    });
    const EventBuffer& b = buffer(id);
    // The buffer's words are copied out because they are about to be wrapped in an array and
    // parsed by the library's own reader.
    std::vector<uint64_t> events(b.eventsBegin(), b.eventsEnd());
    std::vector<EventData> stored;
    NerioU64JsonWriter array;
    {
        NerioU64JsonWriter::Container list = array.beginContainer();
        // The buffer stores its event objects back to back with no array around them. Words
        // appended raw are not counted by the writer, so the element count is set by hand and must
        // equal the number of events copied.
        list.incrementCount(b.getEventCount());
        array.appendWords(events.data(), events.size());
        list.endArray();
    }
    NerioU64JsonReader reader(array.data(), array.data() + array.size());
    reader.readEventDataArray(stored);
    // Two from the one emitted event, one for each stream, and one from the direct call, which
    // came later and is therefore last.
    ASSERT_EQ(stored.size(), 3u);
    // The two streams get the event in the emitter's order.
    if (stored[0].esInfoId == 1)
        std::swap(stored[0], stored[1]);
    EXPECT_EQ(stored[0].esInfoId, 0u);
    EXPECT_EQ(stored[0].fields.at("PC").getNumber(), 9u);
    EXPECT_EQ(stored[1].esInfoId, 1u);
    EXPECT_EQ(stored[2].time, 4u);
    EXPECT_TRUE(stored[2].fields.empty());

    // After the buffer is destroyed, a late event is stray.
    ASSERT_EQ(bufferCall("eventBuffer_destroy", id)->getErrorCode(), E_ok);
    EXPECT_TRUE(producer.emitter.empty()); // its streams went with it
    // Only this late call is captured. It uses the id of a stream that went with its buffer, so it
    // must be reported and ignored rather than stored.
    testing::internal::CaptureStdout();
    env_test::notify(core, "ec_eventBuffer", owner.instanceId(), [&](NerioU64JsonWriter::Container& p) {
        p.addMember("esId", created[0].esId);
        p.addMember("sInstId", core.instanceId());
    });
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_NE(output.find("Ignoring stray ec_eventBuffer(sInstId=" + std::to_string(core.instanceId()) +
                          ", esId=" + std::to_string(created[0].esId) +
                          ") call from unknown source instance or unknown event stream."),
              std::string::npos)
        << output;
    // The freed id is the next one handed out.
    EXPECT_EQ(create("drop", 8), id);
}

TEST_F(EventBufferScenario, AStrayCallAskedAsARequestIsStillAnswered)
{
    std::unique_ptr<NerioRequest> answer =
        env_test::call(core, "ec_eventBuffer", owner.instanceId(), [&](NerioU64JsonWriter::Container& p) {
            // Both ids are far beyond any table, so looking them up must not index with them. The
            // call is dropped, but a sender waiting for an answer still gets one, and it is E_ok.
            p.addMember("esId", uint64_t(1) << 50);
            p.addMember("sInstId", uint64_t(1) << 40);
        });
    EXPECT_EQ(answer->getErrorCode(), E_ok);
}

TEST_F(EventBufferScenario, ARecordWithoutSourceUndoesTheBuffer)
{
    std::vector<EventStreamInfo> infos{EventStreamInfo(core.instanceId(), "INST"), EventStreamInfo()};
    // This record has an instance but neither a source id nor a name. It comes second on purpose:
    // the first stream already exists when it fails and has to be taken back.
    infos[1].sInstId = core.instanceId();
    std::unique_ptr<NerioRequest> answer = createBuffer("send", 64, infos);
    EXPECT_EQ(answer->getErrorCode(), E_unknown_event_source_id);
    EXPECT_EQ(answer->getErrorMessage(), "Need either event source id or name");
    EXPECT_FALSE(eventsOf(owner).hasEventBuffer(0));
    EXPECT_TRUE(producer.emitter.empty()); // the first stream was destroyed

    // A name that matches no source gives a different error from no name at all, but the same
    // undoing.
    infos[1] = EventStreamInfo(core.instanceId(), "MISSING");
    answer = createBuffer("send", 64, infos);
    EXPECT_EQ(answer->getErrorCode(), E_unknown_event_source);
    EXPECT_TRUE(producer.emitter.empty());
}

// A source whose stream creation first runs a hook (which may call back
// into the instance that asked for the stream), then makes the stream.
struct HookedSource {
    // Registers itself as a source on the instance. The entry keeps this object's address as its
    // context, so the object must not move or go away while streams may still be asked of it.
    HookedSource(NerioInstance& instance, const std::string& name)
    {
        EventSourceEntry& entry = eventsOf(instance).addEventSource(name, false);
        entry.info.addField("PC", "uint", 8, "PC field.");
        entry.creator.context = this;
        entry.creator.function = &HookedSource::create;
        evSrcId = entry.info.evSrcId;
    }
    // Static because the entry takes a plain function and a context pointer; the object is
    // recovered from the context. The hook runs before the stream exists, so whatever it does
    // happens in the middle of the buffer's creation.
    static NerioErrorCode create(void* context, EventStream*& stream, const EventSourceInfo&,
                                 const std::vector<std::string>&)
    {
        HookedSource& self = *static_cast<HookedSource*>(context);
        if (self.hook)
            self.hook();
        return self.emitter.createStream(stream);
    }

    NerioEventEmitter emitter;
    std::function<void()> hook;
    uint64_t evSrcId = 0;
};

// The buffer is destroyed while its second stream is being made, and its
// id goes to another buffer at once: the stream made for the lost buffer
// is destroyed at its source, and the other buffer is left alone.
TEST_F(EventBufferScenario, ABufferDestroyedWhileItIsCreatedLeavesNoStreamAndSparesItsSuccessor)
{
    // GATE is listed second in the request below, so the buffer already has an id and its INST
    // stream when the hook runs.
    HookedSource gate(core, "GATE");
    uint64_t successor = kNone;
    bool hooked = false;
    gate.hook = [&] {
        // Lets the hook act once, so that a further request for a GATE stream would not destroy
        // the successor.
        if (hooked)
            return;
        hooked = true;
        // The id is written out because the request that creates this buffer has not been answered
        // yet; as the owner's first buffer it has id 0.
        EXPECT_EQ(bufferCall("eventBuffer_destroy", 0)->getErrorCode(), E_ok);
        successor = create("send", 1024);
    };
    std::vector<EventStreamInfo> infos{EventStreamInfo(core.instanceId(), "INST"),
                                       EventStreamInfo(core.instanceId(), "GATE")};
    std::unique_ptr<NerioRequest> answer = createBuffer("send", 64, infos);
    EXPECT_EQ(answer->getErrorCode(), E_unknown_event_buffer_id);
    EXPECT_EQ(answer->getErrorMessage(), "The event buffer was destroyed while it was created");
    // The successor got the very id that was just freed. Finding a buffer with that id is
    // therefore not enough to tell that the one being created survived.
    ASSERT_EQ(successor, 0u);

    EXPECT_TRUE(gate.emitter.empty());
    ASSERT_TRUE(eventsOf(owner).hasEventBuffer(successor));
    EXPECT_EQ(producer.emitter.size(), 1u); // the successor's stream only
    producer.emitValue(1, "PC", 0x100);
    // The event fits within the 1024 bytes, so it is still in the buffer and not yet sent.
    EXPECT_EQ(buffer(successor).getEventCount(), 1u);
}

TEST_F(EventBufferScenario, TheCallbackInstanceLeavingDestroysTheBuffer)
{
    // The owner's add-on requests its registry callback with its first
    // stream on a source of its own.
    Producer ownSource(owner, "OWN");
    // The answer is not looked at; what counts is the registry callback it makes the owner
    // request, asserted just below, through which the owner can learn that an instance has left.
    env_test::call(owner, "eventStream_create", owner.instanceId(), [&](NerioU64JsonWriter::Container& p) {
        p.addMember("evSrcId", ownSource.evSrcId);
        p.addMember("ecInstId", owner.instanceId());
    });
    ASSERT_TRUE(eventsOf(owner).isRegistryCallbackRequested());

    // Held by pointer so that it can leave in the middle of the case while the owner and the
    // producer stay.
    std::unique_ptr<NerioInstance> receiver(new NerioInstance(&env, "receiver", kRaise));
    std::vector<EventStreamInfo> infos{EventStreamInfo(core.instanceId(), "INST")};
    std::unique_ptr<NerioRequest> answer =
        env_test::call(owner, "eventBuffer_create", owner.instanceId(), [&](NerioU64JsonWriter::Container& p) {
            p.addMember("eventStreamInfos", infos);
            p.addMember("ebcInstId", receiver->instanceId());
        });
    ASSERT_EQ(answer->getErrorCode(), E_ok);
    // A second buffer whose callback is on the owner itself. It must outlast the receiver, which
    // shows that buffers are removed by their callback instance and not all at once.
    const uint64_t kept = create("send", 64);
    EXPECT_EQ(producer.emitter.size(), 2u);
    receiver.reset();
    EXPECT_FALSE(eventsOf(owner).hasEventBuffer(0));
    EXPECT_TRUE(eventsOf(owner).hasEventBuffer(kept));
    // The lost buffer's stream was destroyed at the source too, leaving the one that feeds the
    // kept buffer.
    EXPECT_EQ(producer.emitter.size(), 1u);
}

TEST_F(EventBufferScenario, DestroyingTheOwnerTellsTheSourceInstances)
{
    std::unique_ptr<NerioInstance> leaving(new NerioInstance(&env, "leaving", kRaise));
    // As in the fixture's constructor, called for its effect on the instance before a buffer is
    // asked of it.
    eventsOf(*leaving);
    std::vector<EventStreamInfo> infos{EventStreamInfo(core.instanceId(), "INST")};
    std::unique_ptr<NerioRequest> answer =
        env_test::call(*leaving, "eventBuffer_create", leaving->instanceId(), [&](NerioU64JsonWriter::Container& p) {
            p.addMember("eventStreamInfos", infos);
        });
    ASSERT_EQ(answer->getErrorCode(), E_ok);
    ASSERT_EQ(producer.emitter.size(), 1u);
    // No eventBuffer_destroy is sent: the instance going away has to be enough for core to drop
    // the stream that fed its buffer.
    leaving.reset();
    EXPECT_TRUE(producer.emitter.empty());
    EXPECT_EQ(eventsOf(core).getEventStream(0), nullptr);
}

TEST_F(EventBufferScenario, ASynchronousCallbackMayDestroyTheBufferItIsGiven)
{
    // Destroys the buffer from within its own callback, while the buffer is still in the middle of
    // sending. The sender must not touch the buffer once the callback has returned.
    struct Destroyer {
        NerioInstance* owner;
        uint64_t evBufId;
        int calls = 0;
        NerioErrorCode onBuffer(const EventBufferCallbackData&)
        {
            ++calls;
            std::unique_ptr<NerioRequest> answer =
                env_test::call(*owner, "eventBuffer_destroy", owner->instanceId(),
                               [&](NerioU64JsonWriter::Container& p) { p.addMember("evBufId", evBufId); });
            EXPECT_EQ(answer->getErrorCode(), E_ok);
            return E_ok;
        }
    } destroyer{&owner, 0};
    owner.registerEventBufferCallback(EventBufferCallbackDelegate::bind<Destroyer, &Destroyer::onBuffer>(&destroyer),
                                      "ebc_destroy", event_test::kBufferCallbackInfo, "Test");
    std::vector<EventStreamInfo> infos{EventStreamInfo(core.instanceId(), "INST")};
    std::unique_ptr<NerioRequest> answer =
        env_test::call(owner, "eventBuffer_create", owner.instanceId(), [&](NerioU64JsonWriter::Container& p) {
            p.addMember("eventStreamInfos", infos);
            // One byte is filled by any event, so the first one emitted triggers the callback.
            p.addMember("bufferSize", uint64_t(1));
            p.addMember("ebcFunc", std::string("ebc_destroy"));
            // Makes the callback run within emitValue(), so the buffer is gone by the time the
            // emit returns and the checks can follow directly.
            p.addMember("syncEbc", true);
        });
    ASSERT_EQ(answer->getErrorCode(), E_ok);
    producer.emitValue(1, "PC", 1);
    EXPECT_EQ(destroyer.calls, 1);
    EXPECT_FALSE(eventsOf(owner).hasEventBuffer(0));
    producer.emitValue(2, "PC", 2);
    // The stream went with the buffer, so the second event reaches nobody.
    EXPECT_EQ(destroyer.calls, 1);
}

TEST_F(EventBufferScenario, EventsArrivingDuringASynchronousSendWaitForTheNextOne)
{
    struct Echo {
        Producer* producer;
        std::vector<uint64_t> counts;
        NerioErrorCode onBuffer(const EventBufferCallbackData& data)
        {
            // Counted before emitting, so the check below holds in the first call alone. Emitting
            // in each call would set off another send every time, without end.
            counts.push_back(data.events.size());
            // The content being sent must not change: this event waits.
            if (counts.size() == 1)
                producer->emitValue(2, "PC", 2);
            return E_ok;
        }
    } echo{&producer, {}};
    owner.registerEventBufferCallback(EventBufferCallbackDelegate::bind<Echo, &Echo::onBuffer>(&echo), "ebc_echo",
                                      event_test::kBufferCallbackInfo, "Test");
    std::vector<EventStreamInfo> infos{EventStreamInfo(core.instanceId(), "INST")};
    std::unique_ptr<NerioRequest> answer =
        env_test::call(owner, "eventBuffer_create", owner.instanceId(), [&](NerioU64JsonWriter::Container& p) {
            p.addMember("eventStreamInfos", infos);
            p.addMember("bufferSize", uint64_t(1));
            p.addMember("ebcFunc", std::string("ebc_echo"));
            p.addMember("syncEbc", true);
        });
    ASSERT_EQ(answer->getErrorCode(), E_ok);
    producer.emitValue(1, "PC", 1);
    // One outside emit leads to two calls of one event each: the event emitted inside the first
    // call was neither added to the content being sent nor lost, and went out without waiting for
    // a further event.
    EXPECT_EQ(echo.counts, (std::vector<uint64_t>{1, 1}));
    EXPECT_EQ(buffer(0).getEventCount(), 0u);
}

} // namespace
} // namespace r0main
} // namespace nerio
