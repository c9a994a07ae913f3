/*
 * Checks how JSON text is turned into 64-bit words and how those words are printed as text again.
 * Many tests are tables of inputs run through three helpers: parse gives the words of a text,
 * textOf prints words in one of the numbered formats, and errorOf gives the message of a refused
 * text. The first tests fix the word layout, the syntax, the error messages and the nesting limit.
 * Then come objects that become JSON-RPC messages, compared with what the library's own writers
 * produce. The last tests join both directions and list values that come back as other words.
 */
#include "nerio/codec/nerio_json_text_parser.h"
#include "nerio/codec/nerio_u64json_request_writer.h"
#include "nerio/codec/nerio_u64json_writer.h"
#include "nerio/codec/nerio_u64json_writer_container.h"
#include "nerio/codec/nerio_value.h"
#include "nerio/codec/u64json_text_writer.h"
#include "nerio/support/nerio_error_json_parse_error.h"
#include "nerio/support/nerio_error_type_mismatch.h"
#include "nerio/support/nerio_error_unknown_member.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <limits>
#include <sstream>

using namespace nerio::r0main;

namespace {

using Words = std::vector<uint64_t>;

// The words are copied out before the local writer is destroyed, so a test can keep and index
// them. A refused text throws out of here and yields no words; errorOf builds on that.
Words parse(const std::string& text)
{
    NerioU64JsonWriter writer;
    parseJsonTextToU64Json(text, writer);
    return Words(writer.data(), writer.data() + writer.size());
}

// EXPECT_EQ does not end the function, so a failed conversion is reported together with the text
// written up to then, and that text is still returned to the caller.
std::string textOf(const Words& words, int format)
{
    std::ostringstream out;
    EXPECT_EQ(u64JsonToJson(format, words.data(), words.size(), out), E_ok) << out.str();
    return out.str();
}

// Catches the parser's own exception type and no other. A different exception leaves the function
// and fails the calling test, so a wrong error type cannot pass. The result "(parsed)" equals no
// expected message, so a text that is accepted by mistake fails as well.
std::string errorOf(const std::string& text)
{
    try {
        parse(text);
    } catch (const NerioErrorJsonParseError& error) {
        EXPECT_EQ(error.getErrorCode(), E_json_parse_error);
        return error.getMessage();
    }
    return "(parsed)";
}

// Copies the bit pattern instead of converting the number: a cast would make 2.5 into 2, while the
// words hold all 64 bits of the double. Reading the double through a uint64_t pointer would break
// the aliasing rules, hence memcpy.
uint64_t doubleBits(double d)
{
    uint64_t bits;
    std::memcpy(&bits, &d, sizeof(bits));
    return bits;
}

Words wordsOf(const NerioU64JsonWriter& writer) { return Words(writer.data(), writer.data() + writer.size()); }

// The two array forms count differently. A packed array has the number of elements in its header:
// [1, 2, 3] gives 3, and four words in all. A general array has the total number of words there,
// itself included, and the number of elements in the next word: [1,-2] gives 4 and then 2.
TEST(JsonTextParserTest, ValuesToWords)
{
    const struct {
        const char* text;
        Words words;
    } cases[] = {
        // Arrays of unsigned integers are packed; anything else is general.
        {"[1, 2, 3]", {0x8000000000000003ull, 1, 2, 3}},
        {"[1,]", {0x8000000000000001ull, 1}},
        {"[0x10,8,]", {0x8000000000000002ull, 16, 8}},
        {"[ 010 ,+7 ]", {0x8000000000000002ull, 8, 7}},
        {"[1,-2]", {0xA000000000000004ull, 2, 1, 0x1FFFFFFFFFFFFFFEull}},
        {"[]", {0xA000000000000002ull, 0}},
        {"[ ]", {0xA000000000000002ull, 0}},
        {"[[1]]", {0xA000000000000004ull, 1, 0x8000000000000001ull, 1}},
        // Numbers: C base prefixes, a sign selects NumberS64.
        {"010", {8}},
        {"0x10", {16}},
        {"+5", {5}},
        {"-0", {0}},
        {"-9223372036854775808", {0xC100000000000000ull, 0x8000000000000000ull}},
        {"18446744073709551615", {0xFFFFFFFFFFFFFFFFull}},
        {"0x1000000000000000", {0xC000000000000000ull, 0x1000000000000000ull}},
        {"2.5", {0xCA00000000000000ull, doubleBits(2.5)}},
        {"1e3", {0xCA00000000000000ull, doubleBits(1000.0)}},
        {"0x1p3", {0xCA00000000000000ull, doubleBits(8.0)}},
        {" true ", {0xCF00000000000000ull}},
        {"false", {0xCE00000000000000ull}},
        {"null", {0xCD00000000000000ull}},
        // Strings in either quote, with every escape.
        {"'ab'", {0x2000000000626102ull}},
        {"\"\\\"\\'\\/\\\\\"", {0x2000005C2F272204ull}},
        {"\"\\b\\f\\n\\r\\t\\v\"", {0x200B090D0A0C0806ull}},
        {"\"\\u00e9\"", {0x2000000000A9C302ull}},
        {"\"\\u20ac\"", {0x20000000AC82E203ull}},
        // 64-bit integer objects, with bare names and blanks too.
        {"{\"__NerioU64H\":1,\"__Nerio64L\":2}", {0x100000002ull}},
        {"{ __NerioU64H : 4294967295 , __Nerio64L : 4294967295 }", {0xFFFFFFFFFFFFFFFFull}},
        {"{\"__NerioS64H\":4294967295,\"__Nerio64L\":4294967295}", {0x1FFFFFFFFFFFFFFFull}},
        {"{\"__NerioS64H\":2147483648,\"__Nerio64L\":0}", {0xC100000000000000ull, 0x8000000000000000ull}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parse(c.text), c.words) << c.text;
}

// Shows what keeps an object from being read as a 64-bit integer: a missing high half, both kinds
// of high half at once, a half of 4294967296, which is one more than 32 bits hold, or a half
// written 0x2. In the last case the number is still read as 2, so just the hexadecimal spelling is
// lost in the printed text.
TEST(JsonTextParserTest, ObjectsThatAreNoNumbersStayObjects)
{
    const struct {
        const char* text;
        const char* compact;
    } cases[] = {
        {"{a:1,}", "{\"a\":1}"},
        {"{}", "{}"},
        {"{\"__Nerio64L\":2}", "{\"__Nerio64L\":2}"},
        {"{\"__NerioU64H\":1,\"__NerioS64H\":1,\"__Nerio64L\":2}",
         "{\"__NerioU64H\":1,\"__NerioS64H\":1,\"__Nerio64L\":2}"},
        {"{\"__NerioU64H\":4294967296,\"__Nerio64L\":0}", "{\"__NerioU64H\":4294967296,\"__Nerio64L\":0}"},
        {"{\"__NerioU64H\":1,\"__Nerio64L\":0x2}", "{\"__NerioU64H\":1,\"__Nerio64L\":2}"},
        {"{_x9:[1, \"t\"], \"q\\\"\":{}}", "{\"_x9\":[1,\"t\"],\"q\\\"\":{}}"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(textOf(parse(c.text), 0), c.compact) << c.text;
}

// Where a message quotes the rest of the input, the expected text also pins the place at which
// reading stopped: [1 2] stops at 2], after the blank was skipped. A trailing comma has to stand
// directly before the closing bracket. [1,] parses in ValuesToWords, but in [1, ] the blank makes
// the parser expect another value.
TEST(JsonTextParserTest, SyntaxErrorsNameTheRestOfTheText)
{
    // The integer range depends on the sign. 18446744073709551615 is accepted without a minus, but
    // with one the value must fit int64_t, so -9223372036854775808 is the lowest that passes.
    // -18446744073709551615 is refused although its digits fit 64 bits. For doubles, 0x1p1024 is
    // the first power of two above DBL_MAX.
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"", "unexpected end of string or missing JSON value"},
        {" \t\n", "unexpected end of string or missing JSON value"},
        {"[1,", "unexpected end of string or missing JSON value"},
        {"1 2", "unexpected text after end of JSON value ('2')"},
        {"truex", "unexpected text after end of JSON value ('x')"},
        {"tru", "syntax error at 'tru', expected JSON value"},
        {"@", "syntax error at '@', expected JSON value"},
        {"[1, ]", "syntax error at ']', expected JSON value"},
        {"[1,,2]", "syntax error at ',2]', expected JSON value"},
        {"[1 2]", "syntax error in array: expected , or ] after value at '2]'"},
        {"{'a':1}", "unexpected char in object at ''a':1}', expected member name"},
        {"{1:2}", "unexpected char in object at '1:2}', expected member name"},
        {"{a 1}", "syntax error in object: expected colon after member name at '1}'"},
        {"{a:1 b:2}", "syntax error in object: expected , or } after value at 'b:2}'"},
        {"{a:1", "syntax error in object: expected , or } after value at ''"},
        {"\"abc", "syntax error in string: missing closing quote (unexpected end of string)"},
        {"\"ab\\", "syntax error in string: missing closing quote (unexpected end of string)"},
        {"\"\\q\"", "syntax error in string: unknown escape sequence '\\q'"},
        {"\"\\u12\"x", "syntax error in string: syntax error in \\u espace '12\"x'"},
        {"\"\\u12", "syntax error in string: unexpected end of string in \\u espace"},
        {"1e400", "floating point value out of range at '1e400' (must be representable as double)"},
        {"[-1e400]", "floating point value out of range at '-1e400]' (must be representable as double)"},
        {"0x1p1024", "floating point value out of range at '0x1p1024' (must be representable as double)"},
        {"18446744073709551616",
         "integer value out of range at '18446744073709551616' (must be representable as uint64_t or int64_t)"},
        {"-9223372036854775809",
         "integer value out of range at '-9223372036854775809' (must be representable as uint64_t or int64_t)"},
        {"-18446744073709551615",
         "integer value out of range at '-18446744073709551615' (must be representable as uint64_t or int64_t)"},
        {"-", "syntax error at '-' in integer"},
        {"-.5", "syntax error at '-.5' in integer"},
        // Comments and hexadecimal notes of the annotated forms are no JSON.
        {"10 /*0xau*/", "unexpected text after end of JSON value ('/*0xau*/')"},
        {"/*ByteArray[01]*/{__u8a:[0xcb00000000000001, 0x1]}",
         "syntax error at '/*ByteArray[01]*/{__u8a:[0xcb00000000000001, 0x1]}', expected JSON value"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(errorOf(c.text), c.message) << c.text;
}

// Underflow still has a finite result: subnormal doubles written as text read back; only overflow is refused.
TEST(JsonTextParserTest, SubnormalDoublesReadBack)
{
    // Two normal doubles of either sign at the lower edge of the normal range, then three
    // subnormal ones, down to the smallest value above zero.
    const double values[] = {DBL_MIN, -DBL_MIN, DBL_MIN / 4, std::numeric_limits<double>::denorm_min(), -1e-310};
    for (double value : values) {
        NerioU64JsonWriter writer;
        writer.writeDouble(value);
        const std::string text = textOf(wordsOf(writer), 0);
        const NerioValue back = parseNerioValueFromJsonText(text);
        // The check below uses the ratio, not the difference. Numbers near 1e-310 differ by far
        // less than any usable tolerance, so a difference would accept a value that came back as
        // 0; its ratio is 0 and fails.
        ASSERT_EQ(back.getType(), NerioValueType::NumberDouble) << text;
        // The text holds six significant digits.
        EXPECT_NEAR(back.getAsNumberDouble() / value, 1.0, 1e-5) << text;
    }
    EXPECT_EQ(parseNerioValueFromJsonText("4.94066e-324").getAsNumberDouble(),
              std::numeric_limits<double>::denorm_min());
    // A number too small even for a subnormal becomes 0.0 but stays tagged as a double. A double
    // is not packed, so the array takes four words: header, count 1, the double's tag at index 2
    // and its bits at index 3.
    const Words zero = parse("[1e-400]");
    ASSERT_EQ(zero.size(), 4u);
    EXPECT_EQ(zero[2], 0xCA00000000000000ull);
    EXPECT_EQ(zero[3], doubleBits(0.0));
}

TEST(JsonTextParserTest, NestingIsBounded)
{
    const unsigned limit = NerioJsonTextParser::kMaxNesting;
    // Each level costs two words, a header and an element count, and the innermost array is empty.
    // With the limit of 1000 that the error text names, this makes 2000 words.
    const std::string deepest = std::string(limit, '[') + std::string(limit, ']');
    EXPECT_EQ(parse(deepest).size(), 2u * limit);
    const std::string tooDeep = std::string(limit + 1, '[') + std::string(limit + 1, ']');
    // The limit is checked on entering a level. Parsing stops at opening bracket number limit + 1,
    // so the quoted rest has that one bracket and then all closing ones. The number 1000 is
    // written out in the expected text, so a new value of kMaxNesting needs a change here too.
    EXPECT_EQ(errorOf(tooDeep), "nesting too deep at '" + std::string(1, '[') + std::string(limit + 1, ']') +
                                    "' (at most 1000 levels of arrays and objects)");
    // Objects are bounded as well as arrays; the loop with i <= limit opens one more than is
    // allowed. The member name params is one that messages use, so the attempt to read a message
    // is also taken on each level here.
    std::string objects;
    for (unsigned i = 0; i <= limit; ++i)
        objects += "{params:";
    EXPECT_NE(errorOf(objects + "1" + std::string(limit + 1, '}')).find("nesting too deep"), std::string::npos);
}

TEST(JsonTextParserTest, NestedMessageMembersAreParsedOnce)
{
    // Each level first tries to read a message and then a plain object; the
    // member values read for the attempt are reused, so deep nesting stays
    // linear instead of doubling per level.
    std::string text;
    for (int i = 0; i < 200; ++i)
        text += "{\"params\":";
    text += "[1]" + std::string(200, '}');
    const Words words = parse(text);
    // Each object takes three words: header, member count and the key, whose six letters fit one
    // word. The inner [1] adds two, which gives 602. Work that doubles per level would show as a
    // test that does not end, not as a wrong count.
    EXPECT_EQ(words.size(), 200u * 3 + 2);
    EXPECT_EQ(textOf(words, 0).substr(0, 21), "{\"params\":{\"params\":{");
}

// parseJsonValue also skips the blanks after the value, so the returned pointer stands at the
// comma and not at the space before it. Text that follows is the caller's business, while
// parseJsonTextToU64Json reports it as an error. The last check passes the length 9, since a
// string built from the bare literal would end at the zero byte.
TEST(JsonTextParserTest, ParseValueStopsAfterTheValue)
{
    NerioU64JsonWriter writer;
    const char* text = " [1] , rest";
    const char* after = parseJsonValue(text, writer);
    EXPECT_STREQ(after, ", rest");
    EXPECT_EQ(wordsOf(writer), (Words{0x8000000000000001ull, 1}));
    // A zero byte ends the text.
    EXPECT_EQ(parse(std::string("7\0garbage", 9)), Words{7});
}

TEST(JsonTextParserTest, FailedParseLeavesOpenContainers)
{
    NerioU64JsonWriter writer;
    // The bare x is no value, so the parser throws with both containers open and takes nothing
    // back. Word 0 belongs to the array, word 1 is its count, word 2 the element 1 and word 3
    // belongs to the object. Words 0 and 3 still hold the mark of an open container instead of a
    // header, so a caller must not use the writer's words after a failed parse.
    EXPECT_THROW(parseJsonTextToU64Json("[1, {a: x}]", writer), NerioErrorJsonParseError);
    ASSERT_GE(writer.size(), 5u);
    EXPECT_EQ(writer.data()[0], 0xC9FFFFFFFFFFFFFFull);
    EXPECT_EQ(writer.data()[3], 0xC9FFFFFFFFFFFFFFull);
}

TEST(JsonTextParserTest, NerioValueFromText)
{
    EXPECT_EQ(parseNerioValueFromJsonText("-3").getAsNumberS64(), -3);
    EXPECT_EQ(parseNerioValueFromJsonText("'x'").getAsString(), "x");
    EXPECT_EQ(parseNerioValueFromJsonText("{a:1}").getType(), NerioValueType::Object);
    EXPECT_THROW(parseNerioValueFromJsonText("{"), NerioErrorJsonParseError);
}

// Clients hand such texts in as options and numbers: a marker word that only rounds up into 0xCB is an object,
// never a byte array of 2^56 bytes.
TEST(JsonTextParserTest, ByteArrayObjectsNeedTheExactMarker)
{
    // 14627691589699371008 is exactly 0xCB00000000000000. Doubles of this size are 2048 apart, so
    // a comparison made in double would take the first two rows for the marker. The low bits of
    // the marker are the byte count: 0xcb00000000000003 takes three bytes from 0x030201, while a
    // count of 1 with no data word leaves an object.
    const struct {
        const char* text;
        NerioValueType type;
        size_t bytes;
    } cases[] = {
        {"{\"__u8a\":[14627691589699371001]}", NerioValueType::Object, 0}, // 0xCAFFFFFFFFFFFFF9
        {"{\"__u8a\":[14627691589699371007]}", NerioValueType::Object, 0}, // 0xCAFFFFFFFFFFFFFF
        {"{\"__u8a\":[14627691589699371009]}", NerioValueType::Object, 0}, // 0xCB00000000000001, no data word
        {"{\"__u8a\":[14627691589699371008]}", NerioValueType::ByteArray, 0},
        {"{__u8a:[0xcb00000000000003, 0x030201]}", NerioValueType::ByteArray, 3},
        {"{__u8a:[0xcafffffffffffff9, 0x030201]}", NerioValueType::Object, 0},
    };
    for (const auto& c : cases) {
        const NerioValue value = parseNerioValueFromJsonText(c.text);
        EXPECT_EQ(value.getType(), c.type) << c.text;
        if (c.type == NerioValueType::ByteArray) {
            EXPECT_EQ(value.getAsByteArray().size(), c.bytes) << c.text;
        }
        EXPECT_NO_THROW((void)value.toString()) << c.text;
    }
}

// JSON-RPC objects become messages.
class JsonTextMessageTest : public ::testing::Test {
protected:
    // Builds the expected words with the library's request writer, so the parser is held to what
    // that writer produces. The writer puts instId into params by itself; the params argument
    // lists what follows it. Without an id the message is a notification, so the id is set on
    // demand. finish has to run before the words are copied.
    static Words request(const char* method, uint64_t instId, uint64_t id, bool withId,
                         const std::vector<std::pair<std::string, uint64_t>>& params)
    {
        NerioU64JsonWriter writer;
        NerioU64JsonRequestWriter builder(writer, method, instId);
        for (const auto& param : params)
            builder.params.addMember(param.first, param.second);
        if (withId)
            builder.setRequestId(id);
        builder.finish();
        return wordsOf(writer);
    }
};

TEST_F(JsonTextMessageTest, RequestsAndNotifications)
{
    // instId of the text stands a second time after the one the request
    // writer puts first.
    const Words notification =
        parse("{\"jsonrpc\":\"2.0\",\"method\":\"instance_getProperties\",\"params\":{\"instId\":3}}");
    // The top byte tells a notification, 0xE1, from a request with an id, 0xE0. Word 1 is the id
    // and word 2 the target instance, which the parser takes from instId in params.
    EXPECT_EQ(notification[0] >> 56, 0xE1u);
    EXPECT_EQ(notification[2], 3u);
    EXPECT_EQ(notification, request("instance_getProperties", 3, 0, false, {{"instId", 3}}));
    EXPECT_EQ(textOf(notification, 0),
              "{\"jsonrpc\":\"2.0\",\"method\":\"instance_getProperties\",\"params\":{\"instId\":3,\"instId\":3}}");

    const Words withId =
        parse("{\"jsonrpc\":\"2.0\",\"id\":5,\"method\":\"instance_getProperties\",\"params\":{\"instId\":3}}");
    EXPECT_EQ(withId[0] >> 56, 0xE0u);
    EXPECT_EQ(withId[1], 5u);
    EXPECT_EQ(withId, request("instance_getProperties", 3, 5, true, {{"instId", 3}}));

    // Without params the target is 0; bare names, any member order, a
    // 64-bit id object.
    EXPECT_EQ(parse("{method:'ping', id:{__NerioU64H:2,__Nerio64L:7}, jsonrpc:'2.0'}"),
              request("ping", 0, (2ull << 32) | 7, true, {}));
    // instId is found although it is not the first member: 9 becomes the target, and the member
    // also keeps its place after a.
    EXPECT_EQ(parse("{jsonrpc:\"2.0\",method:\"m\",params:{a:4,instId:9}}"),
              request("m", 9, 0, false, {{"a", 4}, {"instId", 9}}));
}

TEST_F(JsonTextMessageTest, Responses)
{
    // A response has the total number of words in its header, then the id, the instance id, the
    // error code and the result. A null result takes one word, which makes five; [4] below is
    // packed into two, which makes six.
    EXPECT_EQ(parse("{\"jsonrpc\":\"2.0\",\"id\":5,\"result\":null}"),
              (Words{0xE220000000000005ull, 5, 0, 0, 0xCD00000000000000ull}));
    // The instance-id word is the upper half of the id.
    const Words result = parse("{jsonrpc:'2.0',id:0x700000001,result:[4]}");
    EXPECT_EQ(result, (Words{0xE220000000000006ull, 0x700000001ull, 7, 0, 0x8000000000000001ull, 4}));

    NerioU64JsonWriter expected;
    // The text below has the same id in decimal: 21474836487 is 0x500000007, so the instance word
    // has to become 5 on both sides.
    expected.writeErrorResponse(0x500000007ull, E_unknown_function_name, "x");
    EXPECT_EQ(parse("{\"jsonrpc\":\"2.0\",\"id\":21474836487,\"error\":{\"code\":57639,\"message\":\"x\"}}"),
              wordsOf(expected));
    const Words withData = parse("{jsonrpc:'2.0',id:1,error:{message:'m',data:{k:true},code:-177}}");
    EXPECT_EQ(textOf(withData, 0),
              "{\"jsonrpc\":\"2.0\",\"id\":1,\"error\":{\"code\":-177,\"message\":\"m\",\"data\":{\"k\":true}}}");
    // The code is stored with its sign extended over the whole word: 256 - 177 is 79, or 0x4F, in
    // the last byte. The code 0x1FFFFFFFF below is cut to 0xFFFFFFFF, which is -1, and so fills
    // the word with ones.
    EXPECT_EQ(withData[3], 0xFFFFFFFFFFFFFF4Full);
    // Only the low 32 bits of the code count.
    EXPECT_EQ(parse("{jsonrpc:'2.0',id:1,error:{code:0x1FFFFFFFF,message:''}}")[3], 0xFFFFFFFFFFFFFFFFull);
}

// Failing a condition for messages raises no error. The parser falls back to a plain object, top
// byte 0xB0, so ordinary data that happens to have a member such as method or result can still be
// read.
TEST_F(JsonTextMessageTest, ObjectsThatAreNoMessagesStayObjects)
{
    const char* const texts[] = {
        "{\"id\":5,\"result\":null}",                                // no jsonrpc
        "{\"jsonrpc\":\"2.1\",\"id\":5,\"result\":null}",            // another version
        "{\"jsonrpc\":\"2.0\",\"result\":null}",                     // a response without id
        "{\"jsonrpc\":\"2.0\",\"params\":{}}",                       // a request without method
        "{\"jsonrpc\":\"2.0\",\"id\":5}",                            // neither
        "{\"jsonrpc\":\"2.0\",\"id\":-5,\"result\":1}",              // no unsigned id
        "{\"jsonrpc\":\"2.0\",\"id\":\"5\",\"result\":1}",           // no number
        "{\"jsonrpc\":\"2.0\",\"method\":7}",                        // no quoted method
        "{\"jsonrpc\":\"2.0\",\"method\":\"m\",\"other\":1}",        // a member of no message
        "{\"jsonrpc\":\"2.0\",\"method\":\"m\",}",                   // a trailing comma
    };
    for (const char* text : texts) {
        const Words words = parse(text);
        EXPECT_EQ(words[0] >> 56, 0xB0u) << text;
    }
    // The members read for the attempt are the ones the object keeps.
    EXPECT_EQ(textOf(parse("{\"jsonrpc\":\"2.1\",\"params\":{\"a\":[1,{}]},\"error\":{\"x\":1}}"), 0),
              "{\"jsonrpc\":\"2.1\",\"params\":{\"a\":[1,{}]},\"error\":{\"x\":1}}");
}

// These objects already count as messages by their members, so there is no way back to a plain
// object and wrong contents raise an error. ADD_FAILURE covers the case that nothing is thrown; an
// exception of another type leaves the test and fails it.
TEST_F(JsonTextMessageTest, MalformedMessageMembersRaiseTheReadersErrors)
{
    try {
        parse("{jsonrpc:'2.0',method:'m',params:[1]}");
        ADD_FAILURE() << "parsed";
    } catch (const NerioErrorTypeMismatch& error) {
        EXPECT_EQ(error.getMessage(), "Expected object.");
    }
    try {
        parse("{jsonrpc:'2.0',id:1,error:{message:'m'}}");
        ADD_FAILURE() << "parsed";
    } catch (const NerioErrorUnknownMember& error) {
        EXPECT_EQ(error.getData(), "{name:\"code\"}");
    }
    try {
        parse("{jsonrpc:'2.0',id:1,error:{code:1,message:2}}");
        ADD_FAILURE() << "parsed";
    } catch (const NerioErrorTypeMismatch& error) {
        EXPECT_EQ(error.getData(), "{name:\"message\"}");
    }
    // Syntax errors inside a message member throw as usual.
    EXPECT_EQ(errorOf("{jsonrpc:'2.0',method:'m',params:{a:}}"), "syntax error at '}}', expected JSON value");
}

// Written in a plain format and read back: the same words, except for
// the cases below.
TEST(JsonTextRoundTripTest, PlainFormatsReadBackUnchanged)
{
    NerioU64JsonWriter value;
    {
        // The values are picked to survive the trip. The text of 0.25 has a point and so reads
        // back as a double, which 3.0 would not. The elements of words stay within 32 bits,
        // because a larger one changes the array's form in format 1.
        NerioU64JsonWriter::Container object = value.beginContainer();
        object.addMember("u", uint64_t(0xFFFFFFFFFFFFFFFFull));
        object.addMember("big", uint64_t(0x123456789ull));
        object.addMember("s", int64_t(-0x7FFFFFFFFFFFFFFFll));
        object.addMember("min", int64_t(-2147483648ll));
        object.addMember("d", 0.25);
        object.addMember("text", std::string("tab\t quote\" back\\ ctl\x01 seven7!"));
        object.addMember("flags", true);
        object.addMember("none", NerioValue());
        object.addMember("words", std::vector<uint64_t>{0, 7, 0xFFFFFFFFull});
        object.addMember("list", std::vector<std::string>{"a", ""});
        NerioU64JsonWriter::Container nested = object.beginMember("nested");
        nested.addMember("empty", std::vector<std::string>{});
        nested.addMember("neg", int64_t(-1));
        nested.endObject();
        object.endObject();
    }
    NerioU64JsonWriter response;
    {
        NerioU64JsonWriter::Container message = response.beginResponse(3);
        // The upper half of the id has to equal the 3 given to beginResponse. The text carries the
        // id but no instance id, and the parser derives that word from the id, so an id of plain 9
        // would read back with 0 there.
        message.setRequestId((3ull << 32) | 9);
        message.setResponseError(E_unknown_event_source, "no such source", NerioValue("detail"));
        message.endResponse();
    }
    NerioU64JsonWriter result;
    {
        NerioU64JsonWriter::Container message = result.beginResponse(0);
        message.setRequestId(4);
        message.setResponseResult(NerioValue(-12));
        message.endResponse();
    }
    for (const NerioU64JsonWriter* writer : {&value, &response, &result}) {
        const Words words = wordsOf(*writer);
        for (int format = 0; format <= 2; ++format)
            EXPECT_EQ(parse(textOf(words, format)), words) << textOf(words, format);
    }
}

TEST(JsonTextRoundTripTest, CasesThatChangeOnTheWay)
{
    // Text keeps a value but not how it was stored. A long-form 5 prints as 5 and returns as one
    // word, and a reserved kind returns as the usual one, without spare words: the object of three
    // words comes back with two. The byte array returns as six words: header, count, key and a
    // packed array of the marker and the data.
    const struct {
        const char* what;
        Words written;
        int format;
        Words readBack;
    } cases[] = {
        {"the double 3.0 is written 3", {0xCA00000000000000ull, doubleBits(3.0)}, 0, {3}},
        {"a byte 0xE9 becomes two UTF-8 bytes", {0x200000000000E901ull}, 0, {0x2000000000A9C302ull}},
        {"a long-form NumberS64 that is positive", {0xC100000000000000ull, 5}, 0, {5}},
        {"a packed element above 32 bits in format 1",
         {0x8000000000000001ull, 0x100000000ull},
         1,
         {0xA000000000000003ull, 1, 0x100000000ull}},
        {"a plain byte array becomes the __u8a object",
         {0xCB00000000000003ull, 0xFF0201},
         0,
         {0xB000000000000006ull, 1, 0x20006138755f5f05ull, 0x8000000000000002ull, 0xCB00000000000003ull, 0xFF0201}},
        {"a reserved array kind", {0xA100000000000002ull, 0}, 0, {0xA000000000000002ull, 0}},
        {"a reserved object kind", {0xB100000000000003ull, 0, 0}, 2, {0xB000000000000002ull, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parse(textOf(c.written, c.format)), c.readBack) << c.what;

    // A request reads back with its instId member twice.
    NerioU64JsonWriter writer;
    {
        NerioU64JsonRequestWriter request(writer, "resource_read", 4);
        request.params.addMember("rscId", uint64_t(2));
        request.setRequestId(8);
    }
    const Words twice = parse(textOf(wordsOf(writer), 0));
    EXPECT_EQ(textOf(twice, 0),
              "{\"jsonrpc\":\"2.0\",\"id\":8,\"method\":\"resource_read\",\"params\":{\"instId\":4,\"instId\":4,"
              "\"rscId\":2}}");
}

TEST(JsonTextRoundTripTest, AnnotatedFormsAreForPeople)
{
    // Bare names alone would read back; the comments do not.
    const Words request = parse("{jsonrpc:'2.0',id:10,method:'m',params:{}}");
    // 10 is printed with a hexadecimal note, at which the parser stops. 9 looks the same in both
    // bases and gets no note, so the last check can read it back even from this format.
    const std::string annotated = textOf(request, 3);
    EXPECT_EQ(annotated, "{jsonrpc:\"2.0\", id:10 /*0xau*/, method:\"m\", params:{instId:0}}");
    EXPECT_EQ(errorOf(annotated),
              "syntax error in object: expected , or } after value at '/*0xau*/, method:\"m\", params:{instId:0}}'");
    EXPECT_EQ(parse(textOf({9}, 3)), Words{9});
}

} // namespace
