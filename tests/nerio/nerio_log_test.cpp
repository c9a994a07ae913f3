/*
 * Pins the exact text a logger produces for plain lines, time stamps, instance names, message
 * summaries and traces. Messages are built with the codec's own writers, copied into word vectors
 * and handed to the logger as bare pointers, so their length has to come from the first word. The
 * fixture gives each test a fresh logger, and therefore flags or a last time set in one test do
 * not reach the next.
 */
#include "nerio/codec/nerio_log.h"
#include "nerio/codec/nerio_u64json_request_writer.h"
#include "nerio/codec/nerio_u64json_writer.h"
#include "nerio/codec/nerio_u64json_writer_container.h"
#include "nerio/codec/nerio_value.h"
#include "nerio/support/nerio_error_exception.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <sstream>

using namespace nerio::r0main;

namespace {

using Words = std::vector<uint64_t>;

Words wordsOf(const NerioU64JsonWriter& writer) { return Words(writer.data(), writer.data() + writer.size()); }

// Without an id the builder leaves a notification instead of a request. The inner block ends the
// builder's lifetime before the words are copied, as there is no explicit finish call.
Words request(const char* method, uint64_t target, bool withId, uint64_t id)
{
    NerioU64JsonWriter writer;
    {
        NerioU64JsonRequestWriter builder(writer, method, target);
        if (withId)
            builder.setRequestId(id);
    }
    return wordsOf(writer);
}

// A logger that knows the names of instances 2 and 3.
class NerioLogTest : public ::testing::Test {
protected:
    NerioLogTest() : log("component.cpu")
    {
        // An unknown id maps to an empty string, which the logger replaces with a text of its own:
        // 12 becomes "instance.12".
        log.setInstanceIdToNameFunction([](uint64_t id) -> std::string {
            return id == 2 ? "component.cpu" : id == 3 ? "component.uart" : "";
        });
    }

    NerioLog log;
};

TEST_F(NerioLogTest, LinesCarryNameAndLabel)
{
    NerioLog cpu("cpu");
    // An empty name still leaves its colon, hence ":Info:i". The line breaks come from the
    // callers' texts; the logger adds none.
    NerioLog unnamed("");
    testing::internal::CaptureStdout();
    cpu.error("x=%d\n", 5);
    cpu.warning("%s", "w\n");
    unnamed.info("i\n");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "cpu:Error:x=5\ncpu:Warning:w\n:Info:i\n");
}

TEST_F(NerioLogTest, TimeStamps)
{
    // Whole seconds are taken modulo 1000, so 1234567.25 starts with 567.
    EXPECT_EQ(formatTimeOfDay(1234567.25, true), "567.250000:");
    EXPECT_EQ(formatTimeOfDay(1042.5, true), "042.500000:");
    // The fraction is cut, not rounded: rounding to six places would carry into 1000.000000 and
    // break the fixed width.
    EXPECT_EQ(formatTimeOfDay(1999.9999999, true), "999.999999:");
    EXPECT_EQ(formatTimeOfDay(12.5, false), " 12.500000:");
    EXPECT_EQ(log.getTimePrefix(), "");

    // A delta counts from the last delta stamp, in microseconds.
    log.setFlags(NerioLog::kTimeDelta);
    // Putting the stamp 1.5 ms into the past guarantees a delta of at least 1500 without a sleep.
    const double before = getCurrentTimeSeconds() - 0.0015;
    log.setLastTime(before);
    const std::string prefix = log.getPrefix();
    std::smatch match;
    ASSERT_TRUE(std::regex_match(prefix, match, std::regex("component\\.cpu: *([0-9]+):"))) << prefix;
    // Seven characters are a number right-aligned to six places and its colon. This holds as long
    // as less than a second has passed since the stamp.
    EXPECT_EQ(prefix.size(), std::string("component.cpu:").size() + 7);
    EXPECT_GE(std::atoll(match[1].str().c_str()), 1500);
    // Building the prefix also moves the stamp, so the next delta starts from here.
    EXPECT_GT(log.getLastTime(), before);

    log.setFlags(NerioLog::kTimeOfDay | NerioLog::kTimeDelta);
    EXPECT_TRUE(std::regex_match(log.getTimePrefix(), std::regex("[0-9]{3}\\.[0-9]{6}: *[0-9]+:")));
}

TEST_F(NerioLogTest, InstanceNames)
{
    // Id 0 has a fixed name even when no function is set.
    const NerioInstanceIdToNameFunction none;
    EXPECT_EQ(instanceIdToName(none, 0), "framework.GlobalInstance");
    EXPECT_EQ(instanceIdToName(none, 12), "instance.12");
    EXPECT_EQ(log.instanceIdToName(12), "instance.12");
    EXPECT_EQ(log.instanceIdToName(3), "component.uart");
}

TEST_F(NerioLogTest, MessageSummaries)
{
    NerioU64JsonWriter writer;
    {
        NerioU64JsonRequestWriter builder(writer, "ec_eventBuffer", 3);
        builder.params.addMember("evBufId", uint64_t(1));
    }
    const Words notification = wordsOf(writer);
    NerioU64JsonWriter result;
    {
        NerioU64JsonWriter::Container response = result.beginResponse(2);
        // The upper half of an id is the caller's instance and the lower half its running number:
        // (2 << 32) | 7 is summarised as "7: component.cpu".
        response.setRequestId((2ull << 32) | 7);
        NerioValue value;
        value.setU64(12);
        response.setResponseResult(value);
        response.endResponse();
    }
    NerioU64JsonWriter error;
    {
        NerioU64JsonWriter::Container response = error.beginResponse(2);
        response.setRequestId((2ull << 32) | 8);
        response.setResponseError(E_unknown_instance_id, "gone", NerioValue("why"));
        response.endResponse();
    }
    // Id 1 has a zero upper half, so the summary shows no caller before the arrow.
    const Words registration = request("instanceRegistry_registerInstance", 0, true, 1);
    const Words getProperties = request("instance_getProperties", 3, true, (2ull << 32) | 7);
    const struct {
        Words message;
        const char* summary;
    } cases[] = {
        {getProperties, "REQ:7: component.cpu -> component.uart instance_getProperties(instId:3)"},
        {notification, "NOT: -> component.uart ec_eventBuffer(instId:3, evBufId:1)"},
        {registration, "REQ:1: -> framework.GlobalInstance instanceRegistry_registerInstance(instId:0)"},
        {wordsOf(result), "RES:7: component.cpu <- result=12 /*0xcu*/"},
        {wordsOf(error),
         "RES:8: component.cpu <- error.code=E_unknown_instance_id (0xe100), error.message=gone\"why\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(log.getMessageSummary(c.message.data()), c.summary);
    EXPECT_EQ(log.getMessageSummary(nullptr), "(null message)");
    // The word 7 is no message header, so this throws, whereas a null pointer only yields a
    // placeholder text.
    const Words noMessage = {7};
    EXPECT_THROW(log.getMessageSummary(noMessage.data()), NerioErrorException);
}

TEST_F(NerioLogTest, TraceModes)
{
    const Words ping = request("ping", 3, true, (2ull << 32) | 4);
    // The low values 1 to 4 choose the form of the trace, and kTraceWords adds the raw words after
    // it. In those words the low byte of a string is its length: 0x200000676e697004 is 4
    // characters, "ping", stored from the second-lowest byte up.
    const struct {
        uint32_t flags;
        const char* trace;
    } cases[] = {
        {0, ""},
        {1, "component.cpu:REQ:4: component.cpu -> component.uart ping(instId:3)\n"},
        {2, "component.cpu:{jsonrpc:\"2.0\", id:8589934596 /*0x200000004u*/, method:\"ping\", params:{instId:3}}\n"},
        {3,
         "component.cpu:NerioMessage: {\n    jsonrpc: \"2.0\",\n    id: 8589934596 /*0x200000004u*/,\n"
         "    method: \"ping\",\n    params: {\n        instId: 3\n    }\n}\n"},
        {4 | NerioLog::kTraceWords,
         "component.cpu:U64JSON: size=8, data=0xe020000000000008, 0x200000004, 0x3, 0x200000676e697004, "
         "0xb000000000000004, 0x1, 0x20644974736e6906, 0x3\n"},
        {1 | NerioLog::kTraceWords,
         "component.cpu:REQ:4: component.cpu -> component.uart ping(instId:3)\n"
         "component.cpu:U64JSON: size=8, data=0xe020000000000008, 0x200000004, 0x3, 0x200000676e697004, "
         "0xb000000000000004, 0x1, 0x20644974736e6906, 0x3\n"},
    };
    for (const auto& c : cases) {
        log.setFlags(c.flags);
        std::ostringstream out;
        log.traceMessageTo(out, ping.data());
        EXPECT_EQ(out.str(), c.trace) << "flags " << c.flags;
    }
    // The variant that prints to stdout must give the same text as the stream variant did for
    // flags 1.
    log.setFlags(1);
    testing::internal::CaptureStdout();
    log.traceMessage(ping.data());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), cases[1].trace);
}

} // namespace
