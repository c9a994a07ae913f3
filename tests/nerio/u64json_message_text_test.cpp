/*
 * Compares the text made from U64JSON messages with exact expected strings. Helpers build requests
 * and responses with the writers and copy out their words; the tests then pass these to the JSON
 * printer, the dump functions and the functions for parameters and single values. Damaged messages
 * are made by changing words of good ones. The printers report such damage inside the text they
 * have already begun, while getRequestParamsText throws, and the tests hold both behaviours fixed.
 */
#include "nerio/codec/nerio_received_request.h"
#include "nerio/codec/nerio_u64json_request_writer.h"
#include "nerio/codec/nerio_u64json_writer.h"
#include "nerio/codec/nerio_u64json_writer_container.h"
#include "nerio/codec/nerio_value.h"
#include "nerio/codec/u64json_message_text.h"
#include "nerio/codec/u64json_text_writer.h"
#include "nerio/support/nerio_error_u64json_encoding_error.h"

#include <gtest/gtest.h>

#include <climits>
#include <sstream>

using namespace nerio::r0main;

namespace {

using Words = std::vector<uint64_t>;

// Returns a copy, so the words outlive the writer, which the helpers below keep as a local
// variable.
Words wordsOf(const NerioU64JsonWriter& writer) { return Words(writer.data(), writer.data() + writer.size()); }

// The returned status is not looked at, because encoding errors also show up in the text that the
// tests compare.
std::string textOf(const Words& words, int format)
{
    std::ostringstream out;
    u64JsonToJson(format, words.data(), words.size(), out);
    return out.str();
}

Words request(const char* method, uint64_t instId, bool withId, uint64_t id)
{
    // The inner block ends the builder before the words are copied, so its destructor has run and
    // the message is complete by then. Without an id the request is printed with no id member, as
    // the ping cases show.
    NerioU64JsonWriter writer;
    {
        NerioU64JsonRequestWriter builder(writer, method, instId);
        if (withId)
            builder.setRequestId(id);
    }
    return wordsOf(writer);
}

Words errorResponse()
{
    NerioU64JsonWriter writer;
    NerioU64JsonWriter::Container response = writer.beginResponse(0);
    response.setRequestId(5);
    // The two words come out as [1,2] in the plain formats and as [0x1, 0x2] in formats 3 and 4.
    NerioValue data;
    data.setU64Array({1, 2});
    response.setResponseError(E_unknown_instance_id, "gone", data);
    response.endResponse();
    return wordsOf(writer);
}

Words resultResponse(uint64_t id, uint64_t result)
{
    NerioU64JsonWriter writer;
    // The upper half of the id goes in when the response is begun and the whole id is set
    // afterwards: for (5 << 32) | 7 these are 5 and 21474836487.
    NerioU64JsonWriter::Container response = writer.beginResponse(id >> 32);
    response.setRequestId(id);
    NerioValue value;
    value.setU64(result);
    response.setResponseResult(value);
    response.endResponse();
    return wordsOf(writer);
}

// Messages in the five formats.
TEST(U64JsonMessageTextTest, FiveFormats)
{
    const Words getProperties = request("instance_getProperties", 3, true, 5);
    const Words ping = request("ping", 7, false, 0);
    // Both numbers need more than 32 bits. Format 1 splits them into two halves, so 0x123456789
    // becomes 1 and 0x23456789, which is 591751049, while format 0 prints 4886718345 whole.
    const Words wide = request("m", 0x123456789ull, true, (5ull << 32) | 12);
    const Words result = resultResponse((5ull << 32) | 7, 255);
    const Words error = errorResponse();
    // Formats 0 and 1 are compact JSON and 2 is the same with indentation. Formats 3 and 4 drop
    // the quotes around names and add notes in comment form, such as the hex value 0xffu for 255
    // or the name of an error code, so their text is for people and not for a JSON parser. Small
    // numbers such as 5 get no hex note.
    const struct {
        const Words* message;
        int format;
        const char* text;
    } cases[] = {
        {&getProperties, 0,
         "{\"jsonrpc\":\"2.0\",\"id\":5,\"method\":\"instance_getProperties\",\"params\":{\"instId\":3}}"},
        {&getProperties, 1,
         "{\"jsonrpc\":\"2.0\",\"id\":5,\"method\":\"instance_getProperties\",\"params\":{\"instId\":3}}"},
        {&getProperties, 2,
         "{\n    \"jsonrpc\": \"2.0\",\n    \"id\": 5,\n    \"method\": \"instance_getProperties\",\n"
         "    \"params\": {\n        \"instId\": 3\n    }\n}"},
        {&getProperties, 3, "{jsonrpc:\"2.0\", id:5, method:\"instance_getProperties\", params:{instId:3}}"},
        {&getProperties, 4,
         "{\n    jsonrpc: \"2.0\",\n    id: 5,\n    method: \"instance_getProperties\",\n    params: {\n"
         "        instId: 3\n    }\n}"},
        {&ping, 0, "{\"jsonrpc\":\"2.0\",\"method\":\"ping\",\"params\":{\"instId\":7}}"},
        {&ping, 3, "{jsonrpc:\"2.0\", method:\"ping\", params:{instId:7}}"},
        {&wide, 0, "{\"jsonrpc\":\"2.0\",\"id\":21474836492,\"method\":\"m\",\"params\":{\"instId\":4886718345}}"},
        {&wide, 1,
         "{\"jsonrpc\":\"2.0\",\"id\":{\"__NerioU64H\":5,\"__Nerio64L\":12},\"method\":\"m\",\"params\":{\"instId\":"
         "{\"__NerioU64H\":1,\"__Nerio64L\":591751049}}}"},
        {&wide, 3,
         "{jsonrpc:\"2.0\", id:21474836492 /*0x50000000cu*/, method:\"m\", params:{instId:4886718345 "
         "/*0x123456789u*/}}"},
        {&result, 0, "{\"jsonrpc\":\"2.0\",\"id\":21474836487,\"result\":255}"},
        {&result, 3, "{jsonrpc:\"2.0\", id:21474836487 /*0x500000007u*/, result:255 /*0xffu*/}"},
        {&error, 0, "{\"jsonrpc\":\"2.0\",\"id\":5,\"error\":{\"code\":57600,\"message\":\"gone\",\"data\":[1,2]}}"},
        {&error, 1, "{\"jsonrpc\":\"2.0\",\"id\":5,\"error\":{\"code\":57600,\"message\":\"gone\",\"data\":[1,2]}}"},
        {&error, 2,
         "{\n    \"jsonrpc\": \"2.0\",\n    \"id\": 5,\n    \"error\": {\n        \"code\": 57600,\n"
         "        \"message\": \"gone\",\n        \"data\": [\n            1,\n            2\n        ]\n    }\n}"},
        {&error, 3,
         "{jsonrpc:\"2.0\", id:5, error:{code:57600 /*E_unknown_instance_id*/, message:\"gone\", data:[0x1, 0x2]}}"},
        {&error, 4,
         "{\n    jsonrpc: \"2.0\",\n    id: 5,\n    error: {\n        code: 57600 /*E_unknown_instance_id*/,\n"
         "        message: \"gone\",\n        data: [\n            0x1,\n            0x2\n        ]\n    }\n}"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(textOf(*c.message, c.format), c.text) << "format " << c.format;
}

TEST(U64JsonMessageTextTest, BrokenMessagesBecomeText)
{
    Words version = request("m", 1, true, 1);
    // Flips the lowest bit of the second-highest byte, which is 0x20 in the message headers shown
    // here, so that it becomes 0x21.
    version[0] ^= 0x0001000000000000ull;
    Words type = resultResponse(1, 2);
    // Only the top byte changes; length and version stay valid. The id is therefore printed before
    // the type is found to be wrong.
    type[0] = (type[0] & 0x00FFFFFFFFFFFFFFull) | 0xE300000000000000ull;
    Words size = resultResponse(1, 2);
    // The new zero takes the place of the result and the old result 2 is left over behind it.
    // Since the header length grows by one as well, the buffer still fits the header, and only the
    // check after the result finds the extra word.
    size.insert(size.end() - 1, 0);
    size[0] += 1;
    // The header claims 9 words, but only 5 are passed, so printing stops right after the opening
    // brace.
    const Words truncated = {0xE220000000000009ull, 1, 0, 0, 0xCD00000000000000ull};
    EXPECT_EQ(textOf(version, 0), "{(encoding error: invalid jsonrpc version)");
    EXPECT_EQ(textOf(type, 0), "{\"jsonrpc\":\"2.0\",\"id\":1(encoding error: invalid message type)");
    EXPECT_EQ(textOf(size, 0), "{\"jsonrpc\":\"2.0\",\"id\":1,\"result\":0(encoding error: incorrect message size)");
    EXPECT_EQ(textOf(truncated, 3), "{(encoding error: message too long)");
}

TEST(U64JsonMessageTextTest, MessageAndWordDumps)
{
    const Words ping = request("ping", 7, false, 0);
    std::ostringstream out;
    // The stream is left with a hex base and a pending width to show that neither leaks into the
    // output: "cpu:" is not padded to nine characters.
    out << std::hex;
    out.width(9);
    // No word count is passed, so the size of 8 in the dump comes from the header word. The prefix
    // goes before each of the two parts, not before every line, and the last argument adds the
    // dump of the words.
    printNerioMessage("cpu:", out, ping.data(), true);
    EXPECT_EQ(out.str(),
              "cpu:NerioMessage: {\n    jsonrpc: \"2.0\",\n    method: \"ping\",\n    params: {\n        instId: 7\n"
              "    }\n}\n"
              "cpu:U64JSON: size=8, data=0xe120000000000008, 0x0, 0x7, 0x200000676e697004, 0xb000000000000004, 0x1, "
              "0x20644974736e6906, 0x7\n");

    std::ostringstream nulls;
    printNerioMessage("p:", nulls, nullptr, true);
    printU64JsonWords("p:", nulls, nullptr);
    // The count of 3 is ignored for a null pointer, and the text differs from the "(null)" of the
    // other two.
    writeU64Words(nulls, nullptr, 3);
    EXPECT_EQ(nulls.str(), "p:NerioMessage: (null)\np:U64JSON: (null)\n(nullptr)");

    // An array whose header claims one word more than its element uses.
    const Words loose = {0xA000000000000004ull, 1, 5, 0};
    // The element itself is printed and the array closed before the spare word is noticed, so the
    // note follows the bracket.
    std::ostringstream partial;
    printNerioMessage("", partial, loose.data(), false);
    EXPECT_EQ(partial.str(), "NerioMessage: [\n    5\n](encoding error: not all data consumed)\n");

    std::ostringstream words;
    const Words two = {1, 0xFF};
    writeU64Words(words, two.data(), 2);
    // Prints as 10 and not as "a", so writeU64Words has to put the stream back to decimal after
    // its hex output.
    words << 10;
    EXPECT_EQ(words.str(), "0x1, 0xff10");
}

TEST(U64JsonMessageTextTest, ParamsAndValueTexts)
{
    NerioU64JsonWriter writer;
    {
        NerioU64JsonRequestWriter builder(writer, "resource_read", 4);
        // The builder has already added instId, so it comes first in the text. The id may be set
        // after the members.
        builder.params.addMember("rscId", uint64_t(12));
        builder.setRequestId(1);
    }
    const Words words = wordsOf(writer);
    NerioReceivedRequest received(words.data());
    // The text is that of the params object without its outer braces.
    EXPECT_EQ(received.getParamsText(), "instId:4, rscId:12 /*0xcu*/");
    // Both ends cut the message short. It is at least three words longer than the eight-word ping
    // above: one more for the method name and two for rscId and its value.
    EXPECT_THROW(getRequestParamsText(words.data(), words.data() + 8), NerioErrorU64JsonEncodingError);
    EXPECT_THROW(getRequestParamsText(words.data(), words.data() + 3), NerioErrorU64JsonEncodingError);

    EXPECT_EQ(toJsonText(words.data()), "{jsonrpc:\"2.0\", id:1, method:\"resource_read\", params:{instId:4, "
                                        "rscId:12 /*0xcu*/}}");
    // Given a vector, the whole content must be one value: 3 is printed and the 4 behind it is
    // reported. With only a pointer, as above, the length comes from the header.
    EXPECT_EQ(toJsonText(Words{3, 4}), "3(encoding error: not all data consumed)");
    EXPECT_EQ(toJsonText(Words{}), "(encoding error: no JSON data)");
}

TEST(U64JsonMessageTextTest, NarrowIntegersArePlainNumbers)
{
    std::ostringstream out;
    // An 8-bit integer streamed directly would appear as a character, so 200 and -5 show that it
    // is widened first.
    writeU64AsJson(uint8_t(200), out);
    out << ' ';
    writeU64AsJson(uint16_t(65535), out);
    out << ' ';
    writeU64AsJson(uint32_t(0xFFFFFFFFu), out);
    out << ' ';
    writeS64AsJson(int8_t(-5), out);
    out << ' ';
    writeS64AsJson(int16_t(-32768), out);
    out << ' ';
    writeS64AsJson(int32_t(INT32_MIN), out);
    out << ' ';
    // The same value as before, but as int64_t it comes out in two halves: 0xFFFFFFFF and
    // 0x80000000.
    writeS64AsJson(int64_t(INT32_MIN), out);
    EXPECT_EQ(out.str(), "200 65535 4294967295 -5 -32768 -2147483648 "
                         "{\"__NerioS64H\":4294967295,\"__Nerio64L\":2147483648}");
}

} // namespace
