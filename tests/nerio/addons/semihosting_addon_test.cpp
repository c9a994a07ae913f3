// The semihosting add-on: a model (the test thread, or a thread of its own
// with held delivery) writes output, reads input and offers calls; a
// client instance subscribes to the add-on's sources and answers from its
// callbacks or from other threads.
#include "addon_test_component.h"

#include "nerio/addons/nerio_instance_semihosting.h"
#include "nerio/events/event_source_entry.h"
#include "nerio/events/event_stream.h"
#include "nerio/events/nerio_instance_event.h"
#include "nerio/support/nerio_internal_error.h"
#include "tests/host/bounded_wait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <dirent.h>
#include <functional>
#include <set>
#include <thread>
#include <unistd.h>

namespace nerio {
namespace r0main {
namespace {

using namespace addon_test;
using Container = NerioU64JsonWriter::Container;
using Semihosting = NerioInstanceSemihosting;

// A client callback that records its events and then runs its reaction.
struct Client {
    struct Event {
        uint64_t esId;
        NerioEventFields fields;
    };
    // The event is stored before the reaction runs, so a reaction can find the event it is
    // handling in events.back(). The reaction runs inside the callback, which lets it answer the
    // model while the model's call is still open.
    NerioErrorCode onEvent(uint64_t esId, const NerioEventFields& fields, uint64_t, uint64_t, bool, std::string&)
    {
        events.push_back({esId, fields});
        if (reaction)
            reaction(fields);
        return E_ok;
    }
    // Not guarded by a lock. Tests with a second thread signal it through an atomic flag and look
    // at this list after the reading call has returned.
    std::vector<Event> events;
    std::function<void(const NerioEventFields&)> reaction;
};

class SemihostingAddOnTest : public ::testing::Test {
protected:
    // subscribe() names ec_SEMI as the callback of its streams by default, so the registration has
    // to come before the first subscription.
    SemihostingAddOnTest() { tool.registerEventCallback(client.delegateOf(), "ec_SEMI", "Semihosting.", "Test"); }

    // The index found here is passed on as the event source id. An unknown name fails the test but
    // does not stop it, and the caller goes on with kNone.
    uint64_t sourceId(const std::string& name)
    {
        NerioInstanceEvent& events = target.instance.getAddOns().getEvent();
        for (uint64_t i = 0; i < events.getEventSourceCount(); ++i) {
            if (events.getEventSourceEntry(i)->info.name == name)
                return i;
        }
        ADD_FAILURE() << "no source " << name;
        return kNone;
    }
    // The stream's esId, or all ones with the failure kept in lastError.
    uint64_t subscribe(const std::string& source, bool syncEc = false,
                       const std::map<std::string, NerioValue>* options = nullptr,
                       const std::string& ecFunc = "ec_SEMI", NerioInstance* from = nullptr)
    {
        // The callback name is looked up at the instance that subscribes, so another instance
        // needs an ec_SEMI registration of its own before it is passed as from.
        NerioInstance& subscriber = from != nullptr ? *from : tool;
        uint64_t esId = kNone;
        lastCode = subscriber.quietCallAdapter().eventStream_create(target.id(), esId, sourceId(source),
                                                                   subscriber.instanceId(), nullptr, ecFunc, false, 0,
                                                                   nullptr, false, false, syncEc, options, 0, false);
        lastError = subscriber.getRequestSender().getLastErrorText();
        return lastCode == 0 ? esId : kNone;
    }
    // A size of kNone leaves the member out. Threads other than the test's pass an instance of
    // their own as from, so that tool is not used from two threads at once.
    Answer provideInput(uint64_t fDes, const std::string& bytes, NerioInstance* from = nullptr,
                        uint64_t size = kNone)
    {
        return callOn(from != nullptr ? *from : tool, "semihosting_provideInputData", target.id(),
                      [&](Container& p) {
                          p.addMember("fDes", fDes);
                          p.addMember("data", bytes.data(), bytes.size());
                          if (size != kNone)
                              p.addMember("size", size);
                      });
    }
    // A maxCount of 0 sets no limit: the tests use it to get a whole line, or with kRaw whatever
    // is buffered.
    std::string read(uint64_t fDes, uint64_t maxCount, uint32_t flags)
    {
        const std::vector<uint8_t> bytes = addOn.readData(fDes, maxCount, flags);
        return std::string(bytes.begin(), bytes.end());
    }

    // The delegate is bound to this object's address, so the holder must stay where it is for as
    // long as events can arrive.
    struct ClientHolder : Client {
        EventCallbackDelegate delegateOf() { return EventCallbackDelegate::bind<Client, &Client::onEvent>(this); }
    };

    NerioInProcessEnvironment env;
    TestComponent target{env};
    // Asking for the add-on here creates it together with the fixture, so its event sources exist
    // before a test body looks them up by name.
    Semihosting& addOn = target.instance.getAddOns().getSemihosting();
    // Declared before tool, so that it is destroyed after the instance that holds the delegate to
    // it.
    ClientHolder client;
    NerioInstance tool{&env, "tool", 0};
    int32_t lastCode = 0;
    std::string lastError;
};

std::vector<uint8_t> bytesOf(const NerioValue& value) { return value.getAsByteArray(); }

// A folder that cannot be opened gives an empty set. When /proc/self/fd is listed, the descriptor
// that opendir itself uses is among the entries; it appears in the listings before and after
// alike, so their sizes can still be compared.
std::set<std::string> entriesOf(const std::string& folder)
{
    std::set<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir))
            names.insert(entry->d_name);
        closedir(dir);
    }
    return names;
}

// Compares the working folder and the number of open descriptors before and after using 1001
// descriptor numbers for output, input and calls. They are just numbers carried in events, and the
// numbers 0 to 2 get no special handling.
TEST_F(SemihostingAddOnTest, NoDescriptorReachesAHostFile)
{
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    const std::set<std::string> folderBefore = entriesOf(cwd);
    const size_t fdsBefore = entriesOf("/proc/self/fd").size();
    // Without a subscriber writeData() returns false, and the expectation in the loop would fail.
    subscribe("NERIO_SEMIHOSTING_OUTPUT");
    addOn.enableExtensions();
    const uint8_t text[] = "/etc/passwd";
    for (uint64_t fDes = 0; fDes <= 1000; ++fDes) {
        EXPECT_TRUE(addOn.writeData(fDes, text, sizeof text));
        EXPECT_EQ(read(fDes, 4, Semihosting::kNonBlocking), "");
        EXPECT_FALSE(addOn.semihostingCall(0x01, fDes).handled); // SYS_OPEN
    }
    EXPECT_EQ(entriesOf(cwd), folderBefore);
    EXPECT_EQ(entriesOf("/proc/self/fd").size(), fdsBefore);
}

TEST_F(SemihostingAddOnTest, SourcesAndFieldsAreDeclaredInOrder)
{
    const struct {
        const char* name;
        bool sideEffects;
        std::vector<std::string> fields;
    } expected[] = {
        {"NERIO_SEMIHOSTING_INPUT_REQUEST", true, {"FDES", "NONBLOCK", "RAW", "SIZEHINT"}},
        {"NERIO_SEMIHOSTING_INPUT_UNBLOCKED", true, {"FDES"}},
        {"NERIO_SEMIHOSTING_OUTPUT", false, {"DATA", "SIZE", "FDES"}},
        {"NERIO_SEMIHOSTING_CALL", false, {"OPERATION", "PARAMETER"}},
    };
    NerioInstanceEvent& events = target.instance.getAddOns().getEvent();
    // Before extensions are enabled the call source is the last one declared.
    EXPECT_EQ(sourceId("NERIO_SEMIHOSTING_CALL") + 1, events.getEventSourceCount());
    for (const auto& source : expected) {
        const EventSourceInfo& info = events.getEventSourceEntry(sourceId(source.name))->info;
        EXPECT_EQ(info.hasSideEffects, source.sideEffects) << source.name;
        std::vector<std::string> names;
        for (const EventSourceFieldInfo& field : info.fields)
            names.push_back(field.name);
        EXPECT_EQ(names, source.fields) << source.name;
    }
    const EventSourceInfo& output = events.getEventSourceEntry(sourceId("NERIO_SEMIHOSTING_OUTPUT"))->info;
    EXPECT_EQ(output.fields[0].type, "uint");
    EXPECT_EQ(output.fields[0].size, 0u);
    ASSERT_EQ(output.options.count("useByteArray"), 1u);
    EXPECT_EQ(output.options.at("useByteArray").type, "bool");
    EXPECT_EQ(output.fields[1].description, "Number of bytes in DATA (redundant when useByteArrays==true).");

    // Enabling twice must not declare the source twice. The lookup finds the first entry of that
    // name, so a second one would make the count larger than evSrcId + 1.
    addOn.enableExtensions();
    addOn.enableExtensions();
    const EventSourceInfo& extension = events.getEventSourceEntry(sourceId("NERIO_SEMIHOSTING_CALL_EXTENSION"))->info;
    EXPECT_TRUE(extension.hasSideEffects);
    EXPECT_EQ(extension.evSrcId + 1, events.getEventSourceCount());
    EXPECT_TRUE(target.instance.getFunctionDecoder().hasFunction("semihosting_return"));
}

TEST_F(SemihostingAddOnTest, OutputIsSentAsBytesOrAsPackedWords)
{
    const uint8_t nine[] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    // The return value tells whether there was a stream to write to, not whether bytes were sent:
    // it is false here without a subscriber, and true below for a size of 0 that sends no event.
    EXPECT_FALSE(addOn.writeData(1, nine, 9));
    subscribe("NERIO_SEMIHOSTING_OUTPUT");
    EXPECT_TRUE(addOn.writeData(1, nine, 0));
    EXPECT_TRUE(client.events.empty());
    EXPECT_TRUE(addOn.writeData(2, nine, 3));
    ASSERT_EQ(client.events.size(), 1u);
    EXPECT_EQ(bytesOf(client.events[0].fields.at("DATA")), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(client.events[0].fields.at("SIZE").getNumber(), 3u);
    EXPECT_EQ(client.events[0].fields.at("FDES").getNumber(), 2u);

    client.events.clear();
    std::map<std::string, NerioValue> options;
    // Byte arrays are the default, as the first stream shows. This second stream turns them off
    // for itself, and the first keeps its own format.
    options["useByteArray"].setBool(false);
    ASSERT_NE(subscribe("NERIO_SEMIHOSTING_OUTPUT", false, &options), kNone);
    EXPECT_TRUE(addOn.writeData(1, nine, 9));
    // One write reaches both streams. The test does not rely on which is served first, so the loop
    // tells the two events apart by the type of DATA.
    ASSERT_EQ(client.events.size(), 2u);
    bool sawWords = false;
    for (const Client::Event& event : client.events) {
        if (event.fields.at("DATA").getType() == NerioValueType::U64Array) {
            sawWords = true;
            // The first byte goes into the lowest bits: bytes 1 to 8 fill the first word, and the
            // 9 sits alone in the second. SIZE is then needed to know that just one byte of the
            // last word counts.
            EXPECT_EQ(event.fields.at("DATA").getAsU64Array(),
                      (std::vector<uint64_t>{0x0807060504030201ull, 0x09}));
        }
        EXPECT_EQ(event.fields.at("SIZE").getNumber(), 9u);
    }
    EXPECT_TRUE(sawWords);
}

// Works on a stream taken directly from the add-on, without a client. The map is sorted by name,
// so useByteArray is handled before zz is refused; the stream remains usable and can still be
// enabled.
TEST_F(SemihostingAddOnTest, AnUnknownOptionEndsTheWalkAfterTheEarlierOnes)
{
    EventStream* stream = nullptr;
    NerioInstanceEvent& events = target.instance.getAddOns().getEvent();
    const EventSourceInfo& output = events.getEventSourceEntry(sourceId("NERIO_SEMIHOSTING_OUTPUT"))->info;
    ASSERT_EQ(addOn.createEventStream(stream, output), E_ok);
    std::map<std::string, NerioValue> options;
    options["useByteArray"].setBool(false);
    options["zz"].setU64(1);
    std::string text;
    EXPECT_EQ(stream->setOptions(options, false, text), E_unsupported_option_name);
    EXPECT_EQ(text, "Unknown option 'zz'");
    ASSERT_EQ(stream->enable(), E_ok);
    EXPECT_EQ(addOn.getEmitter(Semihosting::kOutput).size(), 1u);
    // A stream deleted while enabled leaves its set.
    delete stream;
    EXPECT_TRUE(addOn.getEmitter(Semihosting::kOutput).empty());

    // Now zz is the sole option. When it arrives with the subscription the client gets no stream,
    // and the stream's own text is wrapped in a message that names the event source.
    options.erase("useByteArray");
    EXPECT_EQ(subscribe("NERIO_SEMIHOSTING_OUTPUT", false, &options), kNone);
    EXPECT_EQ(lastCode, E_unsupported_option_name);
    EXPECT_EQ(lastError, "Error setting options for event 'NERIO_SEMIHOSTING_OUTPUT': Unknown option 'zz'");

    EventSourceInfo foreign;
    // An id that is not one of the add-on's sources is refused, and the caller's pointer is left
    // null.
    foreign.evSrcId = 999;
    EventStream* none = nullptr;
    EXPECT_EQ(addOn.createEventStream(none, foreign), E_unknown_event_source);
    EXPECT_EQ(none, nullptr);
}

// On a stream that exists, a failed eventStream_setOptions is not rolled back: the client gets the
// error for zz, yet the output that follows comes as packed words because useByteArray had already
// been changed.
TEST_F(SemihostingAddOnTest, SetOptionsAppliesTheOptionsBeforeAnUnknownOne)
{
    const uint64_t esId = subscribe("NERIO_SEMIHOSTING_OUTPUT");
    ASSERT_NE(esId, kNone);
    const Answer answer = callOn(tool, "eventStream_setOptions", target.id(), [&](Container& p) {
        p.addMember("esId", esId);
        std::map<std::string, NerioValue> options;
        options["useByteArray"].setBool(false);
        options["zz"].setU64(1);
        p.addMember("options", options);
    });
    EXPECT_EQ(answer.code, E_unsupported_option_name);
    EXPECT_EQ(answer.message, "Unknown option 'zz'");
    const uint8_t nine[] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    EXPECT_TRUE(addOn.writeData(1, nine, 9));
    ASSERT_EQ(client.events.size(), 1u);
    EXPECT_EQ(client.events[0].fields.at("DATA").getAsU64Array(), (std::vector<uint64_t>{0x0807060504030201ull, 9}));
}

TEST_F(SemihostingAddOnTest, BufferedInputIsReadWithoutEvents)
{
    // A request stream is present on purpose: it shows that a read which finds buffered bytes
    // sends no request, where otherwise the lack of events would prove nothing.
    subscribe("NERIO_SEMIHOSTING_INPUT_REQUEST");
    EXPECT_EQ(provideInput(0, "ab\ncd").code, 0);
    // Without kRaw a read stops after the newline and leaves "cd" behind. The raw reads then take
    // one byte because of the limit, and the rest without one.
    EXPECT_EQ(read(0, 0, 0), "ab\n");
    EXPECT_EQ(read(0, 1, Semihosting::kRaw), "c");
    EXPECT_EQ(read(0, 0, Semihosting::kRaw), "d");
    EXPECT_TRUE(client.events.empty());
    // size cuts longer data and leaves shorter data alone.
    EXPECT_EQ(provideInput(0, "wxyz", nullptr, 2).code, 0);
    EXPECT_EQ(provideInput(0, "12", nullptr, 9).code, 0);
    // The bytes of separate calls are joined in one buffer: "wx" from the cut data and "12" from
    // the short data come back in a single read.
    EXPECT_EQ(read(0, 0, Semihosting::kRaw), "wx12");
}

// Flags of 0 ask for a blocking read. With no request stream no client would learn that input is
// wanted, so even this read returns empty instead of waiting.
TEST_F(SemihostingAddOnTest, WithoutARequestStreamAnEmptyReadAnswersAtOnce)
{
    for (uint32_t flags : {0u, 1u, 2u, 3u, 4u})
        EXPECT_EQ(read(0, 10, flags), "") << flags;
}

TEST_F(SemihostingAddOnTest, ANonBlockingReadAsksOnceAndReportsTheUnblock)
{
    subscribe("NERIO_SEMIHOSTING_INPUT_REQUEST");
    subscribe("NERIO_SEMIHOSTING_INPUT_UNBLOCKED");
    EXPECT_EQ(read(3, 16, Semihosting::kNonBlocking), "");
    // The request goes out first and the unblocked event follows, since the read returns without
    // waiting for an answer.
    ASSERT_EQ(client.events.size(), 2u);
    const NerioEventFields& request = client.events[0].fields;
    EXPECT_EQ(request.at("FDES").getNumber(), 3u);
    EXPECT_TRUE(request.at("NONBLOCK").getAsBool());
    // A flag that is not set is left out of the event rather than sent as false, so a client has
    // to test for the field before reading it.
    EXPECT_EQ(request.count("RAW"), 0u);
    EXPECT_EQ(request.at("SIZEHINT").getNumber(), 16u);
    EXPECT_EQ(client.events[1].fields.size(), 1u);
    EXPECT_EQ(client.events[1].fields.at("FDES").getNumber(), 3u);

    client.events.clear();
    // With kNoInputRequest the read sends no request, and therefore no unblocked event either.
    EXPECT_EQ(read(3, 16, Semihosting::kNonBlocking | Semihosting::kNoInputRequest), "");
    EXPECT_TRUE(client.events.empty());
}

// The input is provided from inside the request callback, before the read has gone on to wait. It
// must still be found there: the read returns "go" after a single request.
TEST_F(SemihostingAddOnTest, ABlockingReadIsAnsweredFromTheClientsCallback)
{
    subscribe("NERIO_SEMIHOSTING_INPUT_REQUEST");
    client.reaction = [&](const NerioEventFields& fields) {
        EXPECT_TRUE(fields.at("RAW").getAsBool());
        EXPECT_EQ(provideInput(fields.at("FDES").getNumber(), "go").code, 0);
    };
    EXPECT_EQ(read(0, 0, Semihosting::kRaw), "go");
    EXPECT_EQ(client.events.size(), 1u);
}

// Empty data adds no bytes but still counts as an answer, which gives a client a way to end a read
// without input.
TEST_F(SemihostingAddOnTest, EmptyInputWakesAWaitingReadWithNothing)
{
    subscribe("NERIO_SEMIHOSTING_INPUT_REQUEST");
    client.reaction = [&](const NerioEventFields&) { EXPECT_EQ(provideInput(0, "").code, 0); };
    EXPECT_EQ(read(0, 0, 0), "");
    // A wake with no read waiting ends the next wait after its first turn.
    client.reaction = nullptr;
    // The wake is remembered until the next read. That read still sends its request, the second
    // event, and then returns although nobody answers it.
    EXPECT_EQ(provideInput(0, "").code, 0);
    EXPECT_EQ(read(0, 0, 0), "");
    EXPECT_EQ(client.events.size(), 2u);
}

TEST_F(SemihostingAddOnTest, InputFromAnotherThreadEndsABlockingRead)
{
    // Ends the test after a set time, since a lost wake would otherwise leave the read waiting for
    // good.
    const hosttest::Deadline bound(hosttest::eventBoundSeconds, "the read waiting for input");
    subscribe("NERIO_SEMIHOSTING_INPUT_REQUEST");
    NerioInstance other(&env, "other", 0);
    // The events are recorded on the reading thread: the feeder learns of the
    // request through a flag of its own.
    std::atomic<bool> asked{false};
    client.reaction = [&](const NerioEventFields&) { asked = true; };
    std::thread feeder([&] {
        while (!asked)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Gives the read time to pass from its request into the wait. The outcome does not depend
        // on it, as input that comes earlier is buffered.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_EQ(provideInput(0, "late\nrest", &other).code, 0);
    });
    EXPECT_EQ(read(0, 0, 0), "late\n");
    feeder.join();
    // The remaining bytes have no newline, yet the read returns them instead of waiting for the
    // end of the line.
    EXPECT_EQ(read(0, 0, 0), "rest");
}

TEST_F(SemihostingAddOnTest, UnblockEndsTheWaitButNotBeforeItBegins)
{
    const hosttest::Deadline bound(hosttest::eventBoundSeconds, "the read waiting for the unblock");
    subscribe("NERIO_SEMIHOSTING_INPUT_REQUEST");
    subscribe("NERIO_SEMIHOSTING_INPUT_UNBLOCKED");
    // Unlike empty input, an unblock is not kept for a later read. If it were, this one would end
    // the read below before the unblocker is needed.
    addOn.unblockRequests(); // cleared when the wait begins
    std::atomic<bool> asked{false};
    client.reaction = [&](const NerioEventFields&) { asked = true; };
    std::atomic<bool> reading{true};
    // The wait begins just after the request: an unblock that comes before it
    // is cleared, so the unblocker repeats until the read has ended.
    std::thread unblocker([&] {
        while (!asked)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        while (reading) {
            addOn.unblockRequests();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    EXPECT_EQ(read(0, 0, 0), "");
    // Must be set before the join: the unblocker repeats until it sees this flag.
    reading = false;
    unblocker.join();
    // The request is the first event. The second comes from the other stream and carries FDES
    // alone, which tells the client that its input is no longer awaited.
    ASSERT_EQ(client.events.size(), 2u);
    EXPECT_EQ(client.events[1].fields.size(), 1u);
}

TEST_F(SemihostingAddOnTest, ClientsCannotGrowTheInputWithoutBound)
{
    // One byte each is enough to use up the descriptors. At the limit a new number such as 5000 is
    // refused, while descriptor 7, which already has a buffer, still takes more.
    for (uint64_t fDes = 0; fDes < Semihosting::kMaxInputDescriptors; ++fDes)
        ASSERT_EQ(provideInput(fDes, "x").code, 0);
    const Answer tooMany = provideInput(5000, "x");
    EXPECT_EQ(tooMany.code, E_unknown_file_descriptor);
    EXPECT_EQ(tooMany.message, "Too many file descriptors");
    EXPECT_EQ(provideInput(7, "y").code, 0);

    // The block equals the limit by itself, so the byte already held for descriptor 8 makes it one
    // too many. It is refused as a whole: the read finds the "x" and no part of the block.
    const std::string big(Semihosting::kMaxBufferedBytes, 'b');
    const Answer full = provideInput(8, big);
    EXPECT_EQ(full.code, E_data_size_error);
    EXPECT_EQ(full.message, "Too much input data buffered");
    EXPECT_EQ(read(8, 0, Semihosting::kRaw), "x");
}

TEST_F(SemihostingAddOnTest, CallsBeforeExtensionsOnlyEmitTheCallEvent)
{
    subscribe("NERIO_SEMIHOSTING_CALL");
    Semihosting::SemihostingCallResult result = addOn.semihostingCall(0x18, 0x20026);
    EXPECT_FALSE(result.handled);
    EXPECT_EQ(result.retval, 0u);
    ASSERT_EQ(client.events.size(), 1u);
    EXPECT_EQ(client.events[0].fields.at("OPERATION").getNumber(), 0x18u);
    EXPECT_EQ(client.events[0].fields.at("PARAMETER").getNumber(), 0x20026u);
    // Enabling extensions is not enough for a call to be handled: without an extension subscriber
    // the result stays unhandled, and the call event is sent as before.
    addOn.enableExtensions();
    result = addOn.semihostingCall(1, 2);
    EXPECT_FALSE(result.handled);
    EXPECT_EQ(client.events.size(), 2u);
}

// An answer is accepted only while an extension client is being asked. Outside that time both
// functions fail with E_invalid_context and the state stays Idle.
TEST_F(SemihostingAddOnTest, AnswersOutsideACallAreRefused)
{
    addOn.enableExtensions();
    const Answer ret = callOn(tool, "semihosting_return", target.id(),
                              [](Container& p) { p.addMember("retval", uint64_t(1)); });
    EXPECT_EQ(ret.code, E_invalid_context);
    EXPECT_EQ(ret.message, "Unprompted semihosting_return() call.");
    const Answer notImplemented = callOn(tool, "semihosting_notImplemented", target.id());
    EXPECT_EQ(notImplemented.code, E_invalid_context);
    EXPECT_EQ(notImplemented.message, "Unprompted semihosting_notImplemented() call.");
    EXPECT_EQ(addOn.getCallState(), Semihosting::Idle);

    // Also from the CALL event's callback.
    subscribe("NERIO_SEMIHOSTING_CALL");
    std::vector<Answer> answers;
    client.reaction = [&](const NerioEventFields&) {
        answers.push_back(callOn(tool, "semihosting_return", target.id(),
                                 [](Container& p) { p.addMember("retval", uint64_t(1)); }));
        answers.push_back(callOn(tool, "semihosting_notImplemented", target.id()));
    };
    EXPECT_FALSE(addOn.semihostingCall(1, 2).handled);
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0].message, "Unprompted semihosting_return() call.");
    EXPECT_EQ(answers[1].message, "Unprompted semihosting_notImplemented() call.");
}

// Two extension clients answering in turn.
class SemihostingExtensionTest : public SemihostingAddOnTest {
protected:
    SemihostingExtensionTest()
    {
        // Declares the extension source, which subscribe() would not find by name otherwise.
        addOn.enableExtensions();
        // Both instances use the name ec_SEMI: callbacks are registered per instance, so the names
        // do not collide.
        second.registerEventCallback(secondClient.delegateOf(), "ec_SEMI", "Semihosting.", "Test");
    }
    // Builds a reaction that answers the open call: a negative retval stands for
    // semihosting_notImplemented, other values are returned as they are. The instance is held by
    // reference and must outlive the reaction. The code 0 expected inside shows that the answer
    // was accepted.
    static std::function<void(const NerioEventFields&)> answerWith(NerioInstance& from, uint64_t target,
                                                                   int64_t retval)
    {
        return [&from, target, retval](const NerioEventFields&) {
            if (retval < 0)
                EXPECT_EQ(callOn(from, "semihosting_notImplemented", target).code, 0);
            else
                EXPECT_EQ(callOn(from, "semihosting_return", target,
                                 [retval](Container& p) { p.addMember("retval", uint64_t(retval)); })
                              .code,
                          0);
        };
    }

    NerioInstance second{&env, "second", 0};
    ClientHolder secondClient;
};

TEST_F(SemihostingExtensionTest, TheFirstClientThatReturnsWins)
{
    ASSERT_NE(subscribe("NERIO_SEMIHOSTING_CALL_EXTENSION", true), kNone);
    ASSERT_NE(subscribe("NERIO_SEMIHOSTING_CALL_EXTENSION", true, nullptr, "ec_SEMI", &second), kNone);
    // The clients are asked in the emitter's order of their streams.
    const NerioEventEmitter::StreamSet& streams = addOn.getEmitter(Semihosting::kCallExtension).getStreams();
    ASSERT_EQ(streams.size(), 2u);
    // The position in the set is not known in advance, so the test looks up which instance comes
    // first and gives out the roles from that, instead of assuming the order of subscription.
    const bool toolFirst = (*streams.begin())->getEcInstId() == tool.instanceId();
    struct Turn {
        NerioInstance& instance;
        ClientHolder& client;
    };
    const Turn first = toolFirst ? Turn{tool, client} : Turn{second, secondClient};
    const Turn last = toolFirst ? Turn{second, secondClient} : Turn{tool, client};

    // The first passes: the last is asked and answers.
    first.client.reaction = answerWith(first.instance, target.id(), -1);
    last.client.reaction = answerWith(last.instance, target.id(), 7);
    Semihosting::SemihostingCallResult result = addOn.semihostingCall(5, 6);
    EXPECT_TRUE(result.handled);
    EXPECT_EQ(result.retval, 7u);
    EXPECT_EQ(first.client.events.size(), 1u);
    EXPECT_EQ(last.client.events.size(), 1u);
    EXPECT_EQ(addOn.getCallState(), Semihosting::Idle);

    // The first answers: the last is not asked.
    first.client.reaction = answerWith(first.instance, target.id(), 3);
    result = addOn.semihostingCall(5, 6);
    EXPECT_TRUE(result.handled);
    EXPECT_EQ(result.retval, 3u);
    EXPECT_EQ(first.client.events.size(), 2u);
    EXPECT_EQ(last.client.events.size(), 1u);

    // When both pass, the call ends unhandled with a retval of 0, just as if nobody had
    // subscribed.
    first.client.reaction = answerWith(first.instance, target.id(), -1);
    last.client.reaction = answerWith(last.instance, target.id(), -1);
    result = addOn.semihostingCall(5, 6);
    EXPECT_FALSE(result.handled);
    EXPECT_EQ(result.retval, 0u);
}

// The client's faulty answer must not leave the model waiting: the client gets the error for the
// missing argument, and the call goes on as if it had passed.
TEST_F(SemihostingExtensionTest, AMissingRetvalCountsAsNotImplemented)
{
    subscribe("NERIO_SEMIHOSTING_CALL_EXTENSION", true);
    std::vector<Answer> answers;
    client.reaction = [&](const NerioEventFields&) {
        answers.push_back(callOn(tool, "semihosting_return", target.id()));
    };
    const Semihosting::SemihostingCallResult result = addOn.semihostingCall(5, 6);
    EXPECT_FALSE(result.handled);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].code, E_missing_mandatory_argument);
}

TEST_F(SemihostingExtensionTest, ANestedCallIsRefused)
{
    subscribe("NERIO_SEMIHOSTING_CALL_EXTENSION", true);
    std::string nested;
    client.reaction = [&](const NerioEventFields&) {
        // The refusal is thrown to the caller of the nested call, here the callback itself, and is
        // caught on the spot so that the callback can go on. The outer call is not disturbed: it
        // still accepts the 3 returned below.
        try {
            addOn.semihostingCall(1, 1);
        } catch (const NerioInternalError& error) {
            nested = error.getMessage();
        }
        EXPECT_EQ(callOn(tool, "semihosting_return", target.id(),
                         [](Container& p) { p.addMember("retval", uint64_t(3)); })
                      .code,
                  0);
    };
    EXPECT_EQ(addOn.semihostingCall(5, 6).retval, 3u);
    EXPECT_EQ(nested, "Cannot perform a semihosting call while another semihosting call is in progress.");
}

TEST_F(SemihostingExtensionTest, ExtensionStreamsMustBeSynchronousAndChangeOnlyWhileIdle)
{
    // The model needs the answer before it can go on, so a stream without syncEc is refused when
    // it is enabled.
    EXPECT_EQ(subscribe("NERIO_SEMIHOSTING_CALL_EXTENSION", false), kNone);
    EXPECT_EQ(lastCode, E_error_enabling_event_stream);

    const uint64_t esId = subscribe("NERIO_SEMIHOSTING_CALL_EXTENSION", true);
    ASSERT_NE(esId, kNone);
    std::vector<int32_t> codes;
    client.reaction = [&](const NerioEventFields&) {
        // While the clients are being asked, the set of streams may not change, so disabling fails
        // from within the callback. The same request succeeds at the end of the test, when the
        // call is over.
        codes.push_back(tool.quietCallAdapter().eventStream_disable(target.id(), esId));
        codes.push_back(callOn(tool, "semihosting_return", target.id(), [](Container& p) {
                            p.addMember("retval", uint64_t(1));
                        }).code);
    };
    EXPECT_TRUE(addOn.semihostingCall(1, 2).handled);
    EXPECT_EQ(codes, (std::vector<int32_t>{E_error_disabling_event_stream, 0}));
    EXPECT_EQ(tool.quietCallAdapter().eventStream_disable(target.id(), esId), 0);
}

TEST_F(SemihostingExtensionTest, AStreamThatSendsNothingCountsAsNotImplemented)
{
    const uint64_t esId = subscribe("NERIO_SEMIHOSTING_CALL_EXTENSION", true);
    ASSERT_NE(esId, kNone);
    // Ranges that exclude the operation: the event is never sent.
    EventStream* stream = target.instance.getAddOns().getEvent().getEventStream(esId);
    ASSERT_NE(stream, nullptr);
    // Operation 5 lies outside 100 to 200, so the stream drops the event. No client could answer
    // it then, and the call must treat this as a pass instead of waiting.
    ASSERT_EQ(stream->setTraceRanges("OPERATION", {100, 200, kNone}), E_ok);
    const Semihosting::SemihostingCallResult result = addOn.semihostingCall(5, 6);
    EXPECT_FALSE(result.handled);
    EXPECT_TRUE(client.events.empty());
}

TEST_F(SemihostingExtensionTest, AModelOnItsOwnThreadHandlesAnswersInsideItsWaits)
{
    ASSERT_NE(subscribe("NERIO_SEMIHOSTING_CALL_EXTENSION", true), kNone);
    subscribe("NERIO_SEMIHOSTING_INPUT_REQUEST");
    // One callback serves both streams. Only the extension event has an OPERATION field, so its
    // presence tells a call from a request for input.
    client.reaction = [&](const NerioEventFields& fields) {
        if (fields.count("OPERATION") != 0)
            answerWith(tool, target.id(), 11)(fields);
        else
            EXPECT_EQ(provideInput(0, "in").code, 0);
    };
    Semihosting::SemihostingCallResult result;
    std::string input;
    // From here on messages for a thread with a queue are held until that thread handles them, so
    // the model must do so inside its own waits. Without that, neither the answer to the call nor
    // the input would reach it.
    env.setHoldMessages(true);
    std::thread model([&] {
        env.attachMessageQueue();
        result = addOn.semihostingCall(9, 10);
        input = read(0, 0, Semihosting::kRaw);
        env.detachMessageQueue();
    });
    // Apart from bounding the wait, the join makes result and input, both written by the model
    // thread, readable here without a lock.
    hosttest::joinWithin(model, "the model's call and read on its own thread");
    env.setHoldMessages(false);
    EXPECT_TRUE(result.handled);
    EXPECT_EQ(result.retval, 11u);
    EXPECT_EQ(input, "in");
}

TEST_F(SemihostingExtensionTest, DestroyingTheAddOnLeavesItsStreamsHarmless)
{
    NerioInProcessEnvironment localEnv;
    std::unique_ptr<NerioInstance> model(new NerioInstance(&localEnv, "component.model", 0));
    NerioInstanceEvent& events = model->getAddOns().getEvent();
    // Built by hand instead of through getAddOns(), so that the test can destroy it while the
    // instance, the event add-on and a stream live on.
    std::unique_ptr<Semihosting> local(new Semihosting(model.get(), &events));
    local->enableExtensions();
    EventStream* stream = nullptr;
    // With extensions enabled the extension source is last and NERIO_SEMIHOSTING_CALL stands
    // before it, so this index selects the call source. Its stream can be enabled without being
    // synchronous.
    const EventSourceInfo& output = events.getEventSourceEntry(events.getEventSourceCount() - 2)->info;
    ASSERT_EQ(local->createEventStream(stream, output), E_ok);
    ASSERT_EQ(stream->enable(), E_ok);
    // The stream is still enabled at this point. Disabling and deleting it afterwards must not
    // reach back into the add-on that is gone; the test owns the stream and deletes it itself.
    local.reset();
    EXPECT_EQ(stream->disable(), E_ok);
    delete stream;
}

// A model's call whose NERIO_SEMIHOSTING_CALL callback starts a thread
// and waits for it; the client's extension callback answers each call with
// 40 plus its operation, so every answer tells whose it is.
struct CallEventStage {
    CallEventStage()
    {
        tool.registerEventCallback(EventCallbackDelegate::bind<Client, &Client::onEvent>(&client), "ec_SEMI",
                                   "Semihosting.", "Test");
        addOn.enableExtensions();
        // The reaction keeps a pointer to this stage, so the stage must not move; the tests hold
        // it through a unique_ptr.
        client.reaction = [this](const NerioEventFields& fields) {
            // The client has just stored the current event, so the last entry tells which stream
            // it came from.
            if (client.events.back().esId == callStream) {
                // Only the first call event starts a thread; later calls on the same stage are
                // just counted.
                if (++callEvents == 1 && duringTheCallEvent) {
                    std::thread started(duringTheCallEvent);
                    // Waiting here keeps the model's call inside its call event until the thread
                    // has finished. If the add-on held a lock over the callback that the thread
                    // needs as well, neither could go on.
                    started.join();
                }
                return;
            }
            ++extensionEvents;
            const uint64_t answer = 40 + fields.at("OPERATION").getNumber();
            returned = callOn(tool, "semihosting_return", target.id(),
                              [answer](Container& p) { p.addMember("retval", answer); });
        };
        callStream = subscribe("NERIO_SEMIHOSTING_CALL", false);
    }

    // May run on the thread that the callback starts. It reports trouble by returning kNone, which
    // the test checks after the call.
    uint64_t subscribe(const std::string& source, bool syncEc)
    {
        NerioInstanceEvent& events = target.instance.getAddOns().getEvent();
        uint64_t evSrcId = kNone;
        for (uint64_t i = 0; i < events.getEventSourceCount(); ++i) {
            if (events.getEventSourceEntry(i)->info.name == source)
                evSrcId = i;
        }
        uint64_t esId = kNone;
        const int32_t code = tool.quietCallAdapter().eventStream_create(target.id(), esId, evSrcId, tool.instanceId(),
                                                                       nullptr, "ec_SEMI", false, 0, nullptr, false,
                                                                       false, syncEc, nullptr, 0, false);
        return code == 0 ? esId : kNone;
    }

    // The model's call on a thread of its own, within the hang guard; false
    // (and the stage left to the threads) when it did not end.
    bool callWithin(std::unique_ptr<CallEventStage>& stage, uint64_t operation)
    {
        // The call runs on another thread, so the test can give up after 20 seconds where a plain
        // call would hang with it. An internal error is turned into text there, as an exception
        // that leaves a thread's function ends the program.
        if (env_test::endsWithin(std::chrono::seconds(20), [this, operation] {
                try {
                    result = addOn.semihostingCall(operation, 6);
                } catch (const NerioInternalError& error) {
                    failure = error.getMessage();
                }
            }))
            return true;
        ADD_FAILURE() << "the call and the thread its callback started did not end: a deadlock";
        // Gives the stage up without destroying it. The caller's pointer is empty afterwards, so
        // the caller returns at once when this function reports false.
        stage.release(); // still in use by the deadlocked threads
        return false;
    }

    NerioInProcessEnvironment env;
    TestComponent target{env};
    Semihosting& addOn = target.instance.getAddOns().getSemihosting();
    NerioInstance tool{&env, "tool", 0};
    Client client;
    uint64_t callStream = kNone;
    // Set it before callWithin(), since the call's thread reads it; when it is empty, no thread is
    // started.
    std::function<void()> duringTheCallEvent;
    int callEvents = 0;
    int extensionEvents = 0;
    Answer returned;
    Semihosting::SemihostingCallResult result;
    std::string failure;
};

// Extension streams are fixed while clients are being asked, but the call event comes before that
// phase, so a subscription made during it is accepted and takes part in the same call.
TEST(SemihostingCallEvent, AThreadTheCallbackStartsMaySubscribeToTheSameCall)
{
    std::unique_ptr<CallEventStage> stage(new CallEventStage);
    CallEventStage& s = *stage;
    ASSERT_NE(s.callStream, kNone);
    uint64_t extensionStream = kNone;
    s.duringTheCallEvent = [&s, &extensionStream] {
        extensionStream = s.subscribe("NERIO_SEMIHOSTING_CALL_EXTENSION", true);
    };
    if (!s.callWithin(stage, 5))
        return;
    EXPECT_EQ(s.failure, "");
    EXPECT_NE(extensionStream, kNone);
    // The new client is asked in the same call, after the call event.
    EXPECT_EQ(s.callEvents, 1);
    EXPECT_EQ(s.extensionEvents, 1);
    EXPECT_EQ(s.returned.code, 0);
    EXPECT_TRUE(s.result.handled);
    // 40 plus operation 5: the answer belongs to this call.
    EXPECT_EQ(s.result.retval, 45u);
    EXPECT_EQ(s.addOn.getCallState(), Semihosting::Idle);
}

// One call at a time: a second call from a thread that the first one's call
// event started is refused, and the first completes with its own answer.
TEST(SemihostingCallEvent, ACallFromAThreadTheCallEventStartedIsRefused)
{
    std::unique_ptr<CallEventStage> stage(new CallEventStage);
    CallEventStage& s = *stage;
    ASSERT_NE(s.callStream, kNone);
    ASSERT_NE(s.subscribe("NERIO_SEMIHOSTING_CALL_EXTENSION", true), kNone);
    std::string refused;
    bool secondReturned = false;
    s.duringTheCallEvent = [&s, &refused, &secondReturned] {
        // Caught inside the thread's own function, because an exception that left it would end the
        // program. The text is compared after the call.
        try {
            s.addOn.semihostingCall(9, 6);
            secondReturned = true;
        } catch (const NerioInternalError& error) {
            refused = error.getMessage();
        }
    };
    if (!s.callWithin(stage, 5))
        return;
    EXPECT_FALSE(secondReturned);
    EXPECT_EQ(refused, "Cannot perform a semihosting call while another semihosting call is in progress.");
    EXPECT_EQ(s.failure, "");
    // The refused call sent no events of its own: one call event and one extension event, both
    // from the first call.
    EXPECT_EQ(s.callEvents, 1);
    EXPECT_EQ(s.extensionEvents, 1);
    EXPECT_EQ(s.returned.code, 0);
    EXPECT_TRUE(s.result.handled);
    // The answer to operation 5. Had the second call, with operation 9, taken over the exchange,
    // the result would be 49.
    EXPECT_EQ(s.result.retval, 45u);
    EXPECT_EQ(s.addOn.getCallState(), Semihosting::Idle);

    // The refusal left nothing behind: the next call is the model's own.
    s.duringTheCallEvent = nullptr;
    // The same stage is used again: operation 2 must give 42, which shows that the state went back
    // to Idle and that no old answer was kept.
    if (!s.callWithin(stage, 2))
        return;
    EXPECT_TRUE(s.result.handled);
    EXPECT_EQ(s.result.retval, 42u);
}

} // namespace
} // namespace r0main
} // namespace nerio
