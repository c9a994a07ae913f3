// The function decoder, the request sender and the call adapter at their
// edges: failures inside handlers, malformed and unexpected messages,
// requests that never get their answer, and the discovery functions.
#include "nerio_environment_test_support.h"

#include "nerio/codec/nerio_error_exception_request.h"
#include "nerio/codec/nerio_json_text_parser.h"
#include "nerio/codec/nerio_log.h"
#include "nerio/codec/nerio_u64json_object_reader.h"
#include "nerio/instance/nerio_connection_interface.h"
#include "nerio/instance/nerio_function_decoder.h"
#include "nerio/instance/nerio_request_sender.h"
#include "nerio/records/breakpoint_action.h"
#include "nerio/records/cpp_interface_pointer.h"
#include "nerio/records/function_info.h"
#include "nerio/records/resource_info.h"
#include "nerio/support/nerio_internal_error.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <unistd.h>

namespace nerio {
namespace r0main {
namespace {

constexpr uint32_t kRaise = NerioInstance::kRaiseErrors;

// Keeps copies of the messages it is given.
struct Capture : NerioInterface {
    // The length is taken from the low 48 bits of the header, so 0xE020000000000001 is a message
    // of one word. This fits messages, whose header counts all words including itself; a packed
    // array's header counts its elements alone. The words are copied, so tests can read them after
    // the sender's buffer is gone.
    void nerioHandleMessage(const uint64_t* message) override
    {
        messages.emplace_back(message, message + (message[0] & 0x0000FFFFFFFFFFFFull));
    }
    std::vector<std::vector<uint64_t>> messages;
};

// Lets the tests write message parts and arguments as JSON text with bare names and single quotes.
std::vector<uint64_t> wordsOf(const std::string& json)
{
    NerioU64JsonWriter writer;
    parseJsonTextToU64Json(json, writer);
    return std::vector<uint64_t>(writer.data(), writer.data() + writer.size());
}

// The order of the members matters. They are built from top to bottom and destroyed in reverse, so
// env exists before both instances get its address and outlives them.
class NerioDispatch : public ::testing::Test {
protected:
    NerioInProcessEnvironment env;
    NerioInstance a{&env, "a", kRaise};
    NerioInstance b{&env, "b", kRaise};
};

TEST_F(NerioDispatch, ANestedFailureInsideAHandlerIsAnswered)
{
    // b's handler calls a function a lacks through the raising adapter; the
    // failure's data is text for people, not JSON.
    env_test::TestFunction outer;
    // Two calls are nested here: a calls test_outer on b, and while that runs, b calls back into
    // a. The adapter turns a's error answer into an exception, which leaves the handler through
    // this lambda. b has to catch it and answer the outer request, or a would be left without a
    // response.
    outer.body = [this](NerioReceivedRequest&) {
        NerioRequest inner;
        inner.begin("no_such_function", a.instanceId());
        b.raisingCallAdapter().sendRequest(inner);
    };
    outer.registerOn(b, "test_outer");
    std::unique_ptr<NerioRequest> answer = env_test::call(a, "test_outer", b.instanceId());
    ASSERT_TRUE(answer->hasResponse());
    // The outer answer takes over the code and message of the inner failure, so a sees the true
    // cause and not a general error of b.
    EXPECT_EQ(answer->getErrorCode(), E_function_not_supported_by_instance);
    EXPECT_NE(answer->getErrorMessage().find("Function 'no_such_function' not supported"), std::string::npos);
    NerioValue data;
    answer->getErrorData().readValue(data);
    // The data arrives as one string, not as an object, and names the error code in words.
    EXPECT_EQ(data.getType(), NerioValueType::String);
    EXPECT_NE(data.getAsString().find("E_function_not_supported_by_instance"), std::string::npos) << data.getAsString();
}

TEST_F(NerioDispatch, AllocationFailuresInHandlersBecomeErrorAnswers)
{
    env_test::TestFunction greedy;
    // std::bad_alloc is not one of the library's own exceptions, so it has no error code to pass
    // on. The answer gets E_internal_error and a fixed text instead.
    greedy.body = [](NerioReceivedRequest&) { throw std::bad_alloc(); };
    greedy.registerOn(b, "test_greedy");
    std::unique_ptr<NerioRequest> answer = env_test::call(a, "test_greedy", b.instanceId());
    EXPECT_EQ(answer->getErrorCode(), E_internal_error);
    EXPECT_EQ(answer->getErrorMessage(), "Out of memory while handling the request.");
}

TEST_F(NerioDispatch, MalformedRequestsAreAnsweredOrLoggedNeverThrown)
{
    NerioLog log("decoder");
    // The decoder runs alone, without an instance around it. What it answers goes to capture and
    // what it drops goes to the log, so the two outcomes can be told apart.
    NerioFunctionDecoder decoder(&log, nullptr);
    Capture capture;
    decoder.setResponseTarget(&capture);

    // A request whose method is no string.
    NerioRequest request;
    request.begin("instance_ping", 3);
    request.setRequestId((9ull << 32) | 4);
    // A valid request is built first and copied, so that single words can be spoiled while the
    // rest stays well formed. Word 0 is the header, word 1 the id, word 2 the target and word 3
    // the method name.
    std::vector<uint64_t> words(request.finishMessage(), request.finishMessage() + request.getMessage().size());
    words[3] = 0xC000000000000000ull; // a number where the method name stands
    EXPECT_NO_THROW(decoder.nerioHandleMessage(words.data()));
    ASSERT_EQ(capture.messages.size(), 1u);
    NerioRequest echo;
    // The captured answer is decoded through a NerioRequest, as a real sender would do it. The id
    // and the instance word are compared in the raw words: the answer goes to instance 9, the
    // upper half of the request's id, not to the request's target 3.
    echo.setResponse(capture.messages[0].data());
    echo.decodeResponse();
    EXPECT_EQ(echo.getErrorCode(), E_malformatted_request);
    EXPECT_EQ(capture.messages[0][1], (9ull << 32) | 4);
    EXPECT_EQ(capture.messages[0][2], 9u);

    // The same as a notification, and a header alone: only a log line.
    words[0] = (words[0] & 0x00FFFFFFFFFFFFFFull) | 0xE100000000000000ull;
    const uint64_t headerOnly[] = {0xE020000000000001ull};
    testing::internal::CaptureStdout();
    EXPECT_NO_THROW(decoder.nerioHandleMessage(words.data()));
    EXPECT_NO_THROW(decoder.nerioHandleMessage(headerOnly));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("decoder:Error:NerioFunctionDecoder::nerioHandleRequest(): dropped a malformed message"),
              std::string::npos)
        << out;
    // Still the one answer from before, so neither of the two messages was answered.
    EXPECT_EQ(capture.messages.size(), 1u);
}

// A connection whose peer never answers and whose message loop fails.
struct SilentConnection : NerioConnectionInterface {
    uint64_t registerChannel(NerioInterface*) override { return 1; }
    void unregisterChannel(uint64_t) override {}
    int32_t processMessages(bool) override { return E_thread_error; }
    NerioInterface* getSystemInterface() override { return &sink; }
    Capture sink;
};

// While a request waits, the pending set refers to it so that the answer can be stored there. If a
// failed wait left that entry behind, a late answer would be written to a request that no longer
// exists. The test ends the request's life before it delivers such an answer.
TEST(NerioRequestSenderEdges, AFailedWaitLeavesThePendingSetBeforeTheRequestIsFreed)
{
    NerioLog log("sender");
    SilentConnection connection;
    NerioRequestSender sender(&log);
    sender.setConnection(&connection);
    sender.setSystemInterface(connection.getSystemInterface());
    // The prefix is the upper half of the ids that this sender gives out. The first request gets 0
    // in the lower half, which is why the log text below shows 0x0000000500000000.
    sender.setIdPrefix(5ull << 32);
    uint64_t id = 0;
    {
        NerioRequest request;
        request.begin("instance_ping", 2);
        try {
            sender.sendRequest(request, false);
            FAIL() << "no exception";
        } catch (const NerioErrorException& error) {
            EXPECT_EQ(error.getErrorCode(), E_thread_error);
        }
        // The id is given by the sender, so it is read after the call, and it is copied out
        // because request ends with this block. The pending set has to be empty while the request
        // still exists.
        id = request.getRequestId();
        EXPECT_EQ(sender.getPendingRequests().size(), 0u);
    }
    // The late answer finds nothing to write to.
    NerioU64JsonWriter late;
    // The answer has the id of the request that is gone. It is handed to the pending set directly,
    // which has to log it and go on without throwing.
    late.writeErrorResponse(id, E_timeout, "late");
    testing::internal::CaptureStdout();
    sender.getPendingRequests().nerioHandleMessage(late.data());
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("NerioPendingRequestSet: Received response with request id 0x0000000500000000 but no such "
                       "request is waiting for a response (numPendingRequests=0)."),
              std::string::npos)
        << out;
    // An object is no response at all. Unlike an unknown id, which can come from a late answer,
    // this is treated as an internal error and throws.
    EXPECT_THROW(sender.getPendingRequests().nerioHandleMessage(wordsOf("{a:1}").data()), NerioInternalError);
}

TEST_F(NerioDispatch, RegisteringANameTwiceIsRefused)
{
    // The name instance_ping is one that b already has by itself, so a single registration is
    // enough to be refused.
    env_test::TestFunction f;
    try {
        f.registerOn(b, "instance_ping");
        FAIL() << "no exception";
    } catch (const NerioInternalError& error) {
        EXPECT_EQ(error.getMessage(), "NerioFunctionDecoder::registerFunction(instance_ping): function is already "
                                      "registered");
    }
    env_test::EventRecorder first, second;
    // Both registrations use the same name with different recorders. The notification sent
    // afterwards shows which delegate is in use: the second gets the event although its
    // registration threw.
    b.registerEventCallback(first.delegate(), "ec_x", "x", "Test");
    EXPECT_THROW(b.registerEventCallback(second.delegate(), "ec_x", "x", "Test"), NerioInternalError);
    // The delegate was replaced before the refusal; the entry stays.
    env_test::notify(a, "ec_x", b.instanceId(), [](NerioU64JsonWriter::Container& p) {
        p.addMember("time", uint64_t(1));
        // The member is opened and closed at once, which writes an empty fields object between
        // time and esId.
        p.beginMember("fields").endObject();
        p.addMember("esId", uint64_t(2));
        p.addMember("sInstId", uint64_t(3));
    });
    EXPECT_EQ(first.events.size(), 0u);
    EXPECT_EQ(second.events.size(), 1u);
}

TEST_F(NerioDispatch, EventCallbacksAnswerTheirDelegatesStatus)
{
    env_test::EventRecorder recorder;
    // This status is what the recorder's delegate returns for an event. The same event is sent
    // twice below, as a request and as a notification, to show where the status goes in each case.
    recorder.answer = E_unknown_event_field;
    recorder.answerText = "no such field";
    b.registerEventCallback(recorder.delegate(), "ec_y", "y", "Test");
    auto params = [](NerioU64JsonWriter::Container& p) {
        p.addMember("time", uint64_t(10));
        NerioU64JsonWriter::Container fields = p.beginMember("fields");
        fields.addMember("X", uint64_t(7));
        fields.endObject();
        p.addMember("esId", uint64_t(2));
        p.addMember("sInstId", uint64_t(3));
    };
    std::unique_ptr<NerioRequest> answer = env_test::call(a, "ec_y", b.instanceId(), params);
    // A request carries the delegate's code and text back to the caller as an error answer. The
    // event itself still reached the recorder with its fields and time.
    EXPECT_EQ(answer->getErrorCode(), E_unknown_event_field);
    EXPECT_EQ(answer->getErrorMessage(), "no such field");
    ASSERT_EQ(recorder.events.size(), 1u);
    EXPECT_EQ(recorder.events[0].fields.at("X").getNumber(), 7u);
    EXPECT_EQ(recorder.events[0].time, 10u);

    testing::internal::CaptureStdout();
    // A notification has no answer that could carry the status, so b writes it to its log instead.
    // The log line begins with the name of the instance.
    env_test::notify(a, "ec_y", b.instanceId(), params);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("b:Error:ec_y returned E_unknown_event_field: no such field"),
              std::string::npos);
}

TEST_F(NerioDispatch, FunctionInfoAndSupportChecks)
{
    std::map<std::string, FunctionInfo> infos;
    // The last argument is a prefix of the wanted names. The answer is a std::map, so the names
    // come in sorted order and can be compared as a whole list. A new function whose name starts
    // with instance_ has to be added below as well.
    ASSERT_EQ(a.quietCallAdapter().instance_getFunctionInfo(b.instanceId(), infos, "instance_"), E_ok);
    std::vector<std::string> names;
    for (const auto& entry : infos)
        names.push_back(entry.first);
    EXPECT_EQ(names, (std::vector<std::string>{"instance_checkFunctionSupport", "instance_getCppInterfaceNerioInstance",
                                               "instance_getFunctionInfo", "instance_getProperties", "instance_ping",
                                               "instance_ping2", "instance_registerProxyFunction",
                                               "instance_unregisterProxyFunction"}));
    // Emptied first, so that the names of the first call cannot be taken for results of the
    // second. A prefix that matches nothing is no error.
    infos.clear();
    ASSERT_EQ(a.quietCallAdapter().instance_getFunctionInfo(b.instanceId(), infos, "zzz"), E_ok);
    EXPECT_TRUE(infos.empty());

    // This function is registered with a description but no args member. Asking whether it takes
    // an argument cannot be answered and gives E_unknown_member, unlike an argument that a
    // described function lacks, which gives false.
    env_test::TestFunction noArgs;
    noArgs.registerOn(b, "test_noargs", "{description:'no args member'}");
    struct Case {
        const char* functions;
        int32_t code;
        // Compared only where code is E_ok; in the other rows it has no meaning. One missing
        // function among several is enough for false, and an empty list is supported.
        bool supported;
    };
    const Case cases[] = {
        {"[]", E_ok, true},
        {"[{name:'instance_ping'}]", E_ok, true},
        {"[{name:'instance_ping', args:['payload']}]", E_ok, true},
        {"[{name:'instance_ping', args:['nope']}]", E_ok, false},
        {"[{name:'instance_ping'}, {name:'missing'}]", E_ok, false},
        {"[{name:'test_noargs', args:['x']}]", E_unknown_member, false},
        {"[{args:[]}]", E_unknown_member, false},
    };
    for (const Case& c : cases) {
        const std::vector<uint64_t> list = wordsOf(c.functions);
        std::unique_ptr<NerioRequest> answer =
            env_test::call(a, "instance_checkFunctionSupport", b.instanceId(), [&](NerioU64JsonWriter::Container& p) {
                // The key is written first and the prepared words follow as its value. They have
                // to form exactly one complete value, because appendWords adds them as they are.
                p.addMemberKey("functions");
                p.getWriter()->appendWords(list.data(), list.size());
            });
        EXPECT_EQ(answer->getErrorCode(), c.code) << c.functions;
        if (c.code == E_ok) {
            // Starts as the opposite of the expected value, so a read that leaves the variable
            // untouched fails the check.
            bool supported = !c.supported;
            answer->getResult().readBool(supported);
            EXPECT_EQ(supported, c.supported) << c.functions;
        }
    }
}

TEST_F(NerioDispatch, TheInstancePublishesItselfAsCppInterface)
{
    std::unique_ptr<NerioRequest> answer =
        env_test::call(a, "instance_getCppInterfaceNerioInstance", b.instanceId());
    ASSERT_EQ(answer->getErrorCode(), E_ok);
    NerioU64JsonReader::ObjectReader object = answer->getResult().openObject();
    // The zeros are no valid results, so a member that was not read shows up in the comparisons
    // below. The address has a meaning just inside the process that pid names, so both belong
    // together.
    uint64_t pointer = 0, pid = 0, size = 0;
    std::string typeName;
    object.getMember(std::string("pointer"), pointer);
    object.getMember(std::string("pid"), pid);
    object.getMember(std::string("sizeof"), size);
    object.getMember(std::string("typeidName"), typeName);
    EXPECT_EQ(pointer, reinterpret_cast<uintptr_t>(&b));
    EXPECT_EQ(pid, static_cast<uint64_t>(::getpid()));
    EXPECT_EQ(size, sizeof(NerioInstance));
    EXPECT_EQ(typeName, "class nerio::r0main::NerioInstance");
}

TEST(NerioCallAdapterForms, ParamsHoldOnlyWhatIsGiven)
{
    NerioInProcessEnvironment env;
    NerioInstance client(&env, "client", kRaise);
    // Records the messages that pass through env. The return codes of the calls are ignored, since
    // the test is about the params that were written.
    env_test::MessageLog messages(env);
    std::vector<ResourceInfo> resources;
    client.quietCallAdapter().resource_getList(client.instanceId(), resources, NerioInstance::kNone, "");
    uint64_t esId = 0;
    // Of all these arguments only 4 and 5 appear in the params, next to instId. Null pointers,
    // empty strings, zeros and false are left out, and so is the one argument that is true, so an
    // omitted member does not always stand for false.
    client.quietCallAdapter().eventStream_create(client.instanceId(), esId, 4, 5, nullptr, "", false, 0, nullptr,
                                                 false, true, false, nullptr, 0, false);
    const std::vector<std::vector<uint64_t>> sent = messages.all();
    ASSERT_GE(sent.size(), 2u);
    NerioReceivedRequest list(sent[0].data());
    EXPECT_EQ(list.getParamsText(), "instId:2");
    // The log also holds messages that are no requests, so those with a request header are picked
    // out. There have to be exactly two, one for each call.
    std::vector<std::vector<uint64_t>> requests;
    for (const auto& m : sent)
        if (nerioIsRequestHeader(m[0]))
            requests.push_back(m);
    ASSERT_EQ(requests.size(), 2u);
    NerioReceivedRequest create(requests[1].data());
    EXPECT_EQ(create.getFunctionName(), "eventStream_create");
    EXPECT_EQ(create.getParamsText(), "instId:2, evSrcId:4, ecInstId:5");

    // A prepared request is sent unchanged.
    messages.clear();
    // The record already has a method and a target before it is passed in. The adapter then leaves
    // it alone, and the message goes out as instance_ping although resource_getList was called.
    NerioRequest prepared;
    prepared.begin("instance_ping", 99);
    client.quietCallAdapter().resource_getList(prepared, 99, resources, 7, "group");
    NerioReceivedRequest first(messages.all().at(0).data());
    EXPECT_EQ(first.getFunctionName(), "instance_ping");
}

} // namespace
} // namespace r0main
} // namespace nerio

namespace nerio {
namespace r0main {
namespace {

TEST(CallAdapterRequests, SetTraceRangesWritesEsIdRangesThenAspect)
{
    NerioInProcessEnvironment env;
    NerioInstance server(&env, "server", 0);
    NerioInstance client(&env, "client", 0);
    std::string params;
    // The params are taken down inside the handler, while the request is at hand. The handler
    // sends the empty result itself, which lets the client's call return 0.
    env_test::TestFunction function{[&](NerioReceivedRequest& request) {
        params = request.getParamsText();
        server.sendResponse(request, request.finishEmptyResult());
    }};
    function.registerOn(server, "eventStream_setTraceRanges");
    EXPECT_EQ(client.quietCallAdapter().eventStream_setTraceRanges(server.instanceId(), 3, {1, 2}, "PC"), 0);
    const size_t esId = params.find("esId");
    const size_t ranges = params.find("ranges");
    const size_t aspect = params.find("aspect");
    // A missing name gives npos, the largest size_t. With aspect known to be present, a missing
    // esId or ranges makes one of the two comparisons fail, so the order checks also prove that
    // all three are there.
    ASSERT_NE(aspect, std::string::npos) << params;
    EXPECT_LT(esId, ranges) << params;
    EXPECT_LT(ranges, aspect) << params;
}

} // namespace
} // namespace r0main
} // namespace nerio

namespace nerio {
namespace r0main {
namespace {

// Both forms of each stream call write the same params; a prepared record
// is sent as it stands.
TEST(CallAdapterRequests, StreamCallsInBothForms)
{
    NerioInProcessEnvironment env;
    NerioInstance client(&env, "client", 0);
    NerioCallAdapter& adapter = client.quietCallAdapter();
    const uint64_t self = client.instanceId();
    BreakpointAction action;
    // The other members stay unset, and the expected text shows that such members are not written:
    // action has a single entry.
    action.action = "eventStream_enable";
    NerioValue one;
    one.setU64(1);
    const std::map<std::string, NerioValue> options{{"depth", one}};
    // counter and state receive results and so must not show up in the expected params.
    uint64_t counter = 0;
    std::map<std::string, NerioValue> state;
    using Call = std::function<void(NerioRequest*)>;
    // A null pointer picks the overload without a record, and any other pointer the one that takes
    // a record. The lambdas hold references to the variables above, so the table is usable only
    // inside this test.
    const struct {
        const char* method;
        Call call;
        const char* params;
    } kCases[] = {
        {"eventStream_enable",
         [&](NerioRequest* r) { r ? adapter.eventStream_enable(*r, self, 3) : adapter.eventStream_enable(self, 3); },
         "instId:2, esId:3"},
        {"eventStream_disable",
         [&](NerioRequest* r) { r ? adapter.eventStream_disable(*r, self, 3) : adapter.eventStream_disable(self, 3); },
         "instId:2, esId:3"},
        {"eventStream_flush",
         [&](NerioRequest* r) { r ? adapter.eventStream_flush(*r, self, 3) : adapter.eventStream_flush(self, 3); },
         "instId:2, esId:3"},
        {"eventStream_getCounter",
         [&](NerioRequest* r) {
             r ? adapter.eventStream_getCounter(*r, self, counter, 3) : adapter.eventStream_getCounter(self, counter, 3);
         },
         "instId:2, esId:3"},
        {"eventStream_getState",
         [&](NerioRequest* r) {
             r ? adapter.eventStream_getState(*r, self, 3, state) : adapter.eventStream_getState(self, 3, state);
         },
         "instId:2, esId:3"},
        {"eventStream_setOptions",
         [&](NerioRequest* r) {
             r ? adapter.eventStream_setOptions(*r, self, 3, options) : adapter.eventStream_setOptions(self, 3, options);
         },
         "instId:2, esId:3, options:{depth:1}"},
        {"eventStream_setTraceRanges",
         [&](NerioRequest* r) {
             r ? adapter.eventStream_setTraceRanges(*r, self, 3, {1, 2, 3}, "PC")
               : adapter.eventStream_setTraceRanges(self, 3, {1, 2, 3}, "PC");
         },
         "instId:2, esId:3, ranges:[0x1, 0x2, 0x3], aspect:\"PC\""},
        {"eventStream_action",
         [&](NerioRequest* r) {
             r ? adapter.eventStream_action(*r, self, 3, action) : adapter.eventStream_action(self, 3, action);
         },
         "instId:2, esId:3, action:{action:\"eventStream_enable\"}"},
    };
    env_test::MessageLog messages(env);
    // Gives the first request in the log. If there is none, the single word 0 comes back, so
    // reading sent[0] stays valid and the assertion on the header fails cleanly.
    auto sentRequest = [&] {
        for (const std::vector<uint64_t>& m : messages.all()) {
            if (nerioIsRequestHeader(m[0]))
                return m;
        }
        return std::vector<uint64_t>{0};
    };
    for (const auto& c : kCases) {
        // Form 0 lets the adapter make its own record, form 1 gives it an empty record to fill,
        // and form 2 gives it one that was already begun.
        for (int form = 0; form < 3; ++form) {
            // Without this, the search would find the request of an earlier round first, and forms
            // 1 and 2 would be compared with the message of form 0.
            messages.clear();
            NerioRequest record;
            if (form == 2)
                record.begin("prepared_function", self);
            c.call(form == 0 ? nullptr : &record);
            const std::vector<uint64_t> sent = sentRequest();
            ASSERT_TRUE(nerioIsRequestHeader(sent[0])) << c.method;
            NerioReceivedRequest request(sent.data());
            if (form == 2) {
                EXPECT_EQ(request.getFunctionName(), "prepared_function") << c.method;
                // A prepared record has none of the params that the adapter would write, so the
                // name is all there is to compare.
                continue;
            }
            EXPECT_EQ(request.getFunctionName(), c.method);
            EXPECT_EQ(request.getParamsText(), c.params) << c.method << " form " << form;
        }
    }
}

} // namespace
} // namespace r0main
} // namespace nerio
