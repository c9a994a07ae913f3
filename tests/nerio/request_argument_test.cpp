#include "nerio/codec/nerio_json_text_parser.h"
#include "nerio/codec/nerio_received_request.h"
#include "nerio/codec/nerio_u64json_encoded_key.h"
#include "nerio/codec/nerio_u64json_writer.h"
#include "nerio/codec/nerio_value.h"
#include "nerio/records/breakpoint_action.h"
#include "nerio/records/event_counter_mode.h"
#include "nerio/records/event_data.h"
#include "nerio/records/event_stream_info.h"
#include "nerio/support/nerio_error_type_mismatch.h"
#include "nerio/support/nerio_error_unknown_member.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace nerio::r0main;

namespace {

// A received request whose params are given as JSON text.
class RequestArgumentTest : public ::testing::Test {
protected:
    NerioReceivedRequest& receive(const std::string& params)
    {
        words.clear();
        parseJsonTextToU64Json("{jsonrpc:'2.0',id:9,method:'f',params:" + params + "}", words);
        received.reset(new NerioReceivedRequest(words.data()));
        return *received;
    }

    struct Failure {
        std::string className;
        int32_t code;
        std::string message;
        std::string data;
    };

    static Failure failureOf(const std::function<void()>& read)
    {
        try {
            read();
        } catch (const NerioErrorExceptionString& error) {
            return {error.getClassName(), error.getErrorCode(), error.getMessage(), error.getData()};
        }
        return {"(none)", 0, "", ""};
    }

    NerioU64JsonWriter words;
    std::unique_ptr<NerioReceivedRequest> received;
    const NerioU64JsonEncodedKey esId = makeEncodedKey("esId");
    const NerioU64JsonEncodedKey name = makeEncodedKey("name");
    const NerioU64JsonEncodedKey flag = makeEncodedKey("flag");
};

TEST_F(RequestArgumentTest, MandatoryArguments)
{
    NerioReceivedRequest& request = receive("{name:'n', esId:4, ids:[1,2], map:{a:1}}");
    // Any order, as often as needed.
    EXPECT_EQ(request.getU64Arg(esId), 4u);
    EXPECT_EQ(request.getStringArg(name), "n");
    EXPECT_EQ(request.getU64Arg(esId), 4u);
    std::vector<uint64_t> ids;
    request.getArg(makeEncodedKey("ids"), ids);
    EXPECT_EQ(ids, (std::vector<uint64_t>{1, 2}));
    std::map<std::string, NerioValue> map;
    request.getArg(makeEncodedKey("map"), map);
    EXPECT_EQ(map.size(), 1u);
    uint64_t instId = 0;
    request.getArg(makeEncodedKey("instId"), instId);
    EXPECT_EQ(instId, 0u);
}

TEST_F(RequestArgumentTest, CallerFacingCodes)
{
    NerioReceivedRequest& request = receive("{name:'n', flag:2}");
    const Failure missing = failureOf([&] { request.getU64Arg(esId); });
    EXPECT_EQ(missing.className, "NerioErrorUnknownMember");
    EXPECT_EQ(missing.code, E_missing_mandatory_argument);
    EXPECT_EQ(missing.message, "Missing mandatory argument.");
    EXPECT_EQ(missing.data, "{name:\"esId\"}");

    const Failure mismatch = failureOf([&] { request.getU64Arg(name); });
    EXPECT_EQ(mismatch.className, "NerioErrorTypeMismatch");
    EXPECT_EQ(mismatch.code, E_argument_type_mismatch);
    EXPECT_EQ(mismatch.message, "Cannot convert non-numeric type to Number.");
    EXPECT_EQ(mismatch.data, "{name:\"name\"}");

    const Failure optional = failureOf([&] { request.getOptionalBoolArg(flag, false); });
    EXPECT_EQ(optional.code, E_argument_type_mismatch);
    EXPECT_EQ(optional.message, "Cannot convert value to bool.");
    EXPECT_EQ(optional.data, "{name:\"flag\"}");

    // The request header's plain accessors keep the reader's own codes.
    const Failure plain = failureOf([&] {
        uint64_t value = 0;
        request.getHeader().getMember(esId, value);
    });
    EXPECT_EQ(plain.code, E_unknown_member);
    EXPECT_EQ(plain.message, "Unknown object member.");
    const Failure plainMismatch = failureOf([&] {
        uint64_t value = 0;
        request.getHeader().findOptionalMember(name, value);
    });
    EXPECT_EQ(plainMismatch.code, E_type_mismatch);
    EXPECT_TRUE(request.getHeader().requireMember(name));
    EXPECT_THROW(request.getHeader().requireMember(esId), NerioErrorUnknownMember);
}

TEST_F(RequestArgumentTest, OptionalArguments)
{
    NerioReceivedRequest& request = receive("{one:1, zero:0, word:true, list:['a','b'], mode:{overflowTrace:true}}");
    std::string text = "prefilled";
    EXPECT_FALSE(request.getOptionalArg(name, text));
    EXPECT_EQ(text, "prefilled");
    EXPECT_EQ(request.getOptionalStringArg(name, "default"), "default");
    EXPECT_EQ(request.getOptionalU64Arg(esId, 77), 77u);
    bool value = false;
    EXPECT_TRUE(request.getOptionalArg(makeEncodedKey("one"), value));
    EXPECT_TRUE(value);
    EXPECT_FALSE(request.getOptionalBoolArg(makeEncodedKey("zero"), true));
    EXPECT_TRUE(request.getOptionalBoolArg(makeEncodedKey("word"), false));
    std::vector<std::string> list;
    EXPECT_TRUE(request.getOptionalArg(makeEncodedKey("list"), list));
    EXPECT_EQ(list, (std::vector<std::string>{"a", "b"}));
    EventCounterMode mode;
    EXPECT_TRUE(request.getOptionalArg(makeEncodedKey("mode"), mode));
    EXPECT_TRUE(mode.overflowTrace);
    NerioValue any;
    EXPECT_TRUE(request.getOptionalArg(makeEncodedKey("list"), any));
    EXPECT_EQ(any.getType(), NerioValueType::Array);
}

TEST_F(RequestArgumentTest, RecordArguments)
{
    NerioReceivedRequest& request =
        receive("{action:{action:'eventStream_enable'}, streams:[{sInstId:1,evSrcName:'S'}],"
                " events:[{fields:{},time:3,esInfoId:0}], bad:[{action:1}]}");
    BreakpointAction action;
    request.getArg(makeEncodedKey("action"), action);
    EXPECT_EQ(action.action, "eventStream_enable");
    EXPECT_EQ(action.esId, 0xFFFFFFFFFFFFFFFFull);
    std::vector<EventStreamInfo> streams;
    request.getArg(makeEncodedKey("streams"), streams);
    ASSERT_EQ(streams.size(), 1u);
    EXPECT_EQ(streams[0].evSrcName, "S");
    std::vector<EventData> events;
    request.getArg(makeEncodedKey("events"), events);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].time, 3u);
    const Failure nested = failureOf([&] { request.getArg(makeEncodedKey("streams"), action); });
    EXPECT_EQ(nested.code, E_argument_type_mismatch);
    EXPECT_EQ(nested.message, "Expected object.");
    EXPECT_EQ(nested.data, "{name:\"streams\"}");
}

TEST_F(RequestArgumentTest, ArraysElementByElement)
{
    NerioReceivedRequest& request = receive("{ids:[3,'x'], one:1}");
    {
        NerioU64JsonReader::ArrayReader ids = request.openArrayArg(makeEncodedKey("ids"));
        EXPECT_EQ(ids.getCount(), 2u);
        uint64_t first = 0;
        ids.getReader()->readU64(first);
        EXPECT_EQ(first, 3u);
    }
    const Failure missing = failureOf([&] { request.openArrayArg(esId); });
    EXPECT_EQ(missing.code, E_missing_mandatory_argument);
    EXPECT_EQ(missing.message, "Missing mandatory argument.");
    EXPECT_EQ(missing.data, "{name:\"esId\"}");
    const Failure notArray = failureOf([&] { request.openArrayArg(makeEncodedKey("one")); });
    EXPECT_EQ(notArray.code, E_argument_type_mismatch);
    EXPECT_EQ(notArray.message, "Expected array.");
    EXPECT_EQ(notArray.data, "{name:\"one\"}");
}

TEST_F(RequestArgumentTest, ArgumentWords)
{
    NerioReceivedRequest& request = receive("{data:{a:[1,2]}, n:5}");
    const uint64_t* data = request.getArgWords(makeEncodedKey("data"));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data[0], 0xB000000000000006ull);
    EXPECT_EQ(*request.getArgWords(makeEncodedKey("n")), 5u);
    EXPECT_EQ(request.getArgWords(esId), nullptr);

    // A value whose length runs past the request's end.
    std::vector<uint64_t> copy(words.data(), words.data() + words.size());
    copy.back() = 0xA0000000000000FFull;
    NerioReceivedRequest broken(copy.data());
    EXPECT_EQ(broken.getArgWords(makeEncodedKey("n")), nullptr);
}

} // namespace
