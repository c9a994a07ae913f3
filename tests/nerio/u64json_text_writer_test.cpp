#include "nerio/codec/nerio_u64json_request_writer.h"
#include "nerio/codec/nerio_u64json_writer.h"
#include "nerio/codec/nerio_u64json_writer_container.h"
#include "nerio/codec/u64json_text_writer.h"
#include "nerio/support/nerio_json_string.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

using namespace nerio::r0main;

namespace {

using Words = std::vector<uint64_t>;

std::string text(const Words& words, int format)
{
    std::ostringstream out;
    u64JsonToJson(format, words.data(), words.size(), out);
    return out.str();
}

uint64_t doubleBits(double d)
{
    uint64_t bits;
    std::memcpy(&bits, &d, sizeof(bits));
    return bits;
}

TEST(U64JsonTextWriterTest, NumbersPerFormat)
{
    const struct {
        Words words;
        int format;
        const char* text;
    } cases[] = {
        {{0xFFFFFFFFull}, 1, "4294967295"},
        {{0x100000000ull}, 1, "{\"__NerioU64H\":1,\"__Nerio64L\":0}"},
        {{0x1FFFFFFF80000001ull}, 1, "-2147483647"},
        {{0x1FFFFFFF80000000ull}, 1, "{\"__NerioS64H\":4294967295,\"__Nerio64L\":2147483648}"},
        {{9}, 3, "9"},
        {{10}, 3, "10 /*0xau*/"},
        {{0x1FFFFFFFFFFFFFFFull}, 3, "-1 /*0xffffffffffffffff*/"},
        {{0xFFFFFFFFFFFFFFFFull}, 0, "18446744073709551615"},
        {{0xCA00000000000000ull, doubleBits(3.14159265)}, 0, "3.14159"},
        {{0xCA00000000000000ull, doubleBits(1e20)}, 3, "1e+20"},
        {{0x8000000000000002ull, 0x1F, 0}, 3, "[0x1f, 0]"},
        {{0x8000000000000002ull, 0x1F, 0}, 0, "[31,0]"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(text(c.words, c.format), c.text);
}

TEST(U64JsonTextWriterTest, StringEscapes)
{
    EXPECT_EQ(jsonQuoteString("a\"b\\c\t\n\x7f", true), "\"a\\\"b\\\\c\\t\\n\\u007f\"");
    EXPECT_EQ(jsonQuoteString("\xC3\xA9", false), "\\u00c3\\u00a9");
    EXPECT_EQ(jsonQuoteString(std::string("\x00\x08\x0C\x0D", 4), false), "\\u0000\\b\\f\\r");
}

TEST(U64JsonTextWriterTest, ByteArraysAndReservedKinds)
{
    const Words plain = {0xCB00000000000003ull, 0xFF0201};
    EXPECT_EQ(text(plain, 3), "/*ByteArray[01 02 FF]*/{__u8a:[0xcb00000000000003, 0xff0201]}");
    EXPECT_EQ(text(plain, 0), "{__u8a:[14627691589699371011,16712193]}");
    EXPECT_EQ(text({0xA100000000000002ull, 0}, 3), "[/*Reserved 0xa1 enconding*/]");
    EXPECT_EQ(text({0xB100000000000002ull, 0}, 0), "{}");
    EXPECT_EQ(text({0xA000000000000002ull, 0}, 2), "[\n]");
}

TEST(U64JsonTextWriterTest, MessagesInCompactAndAnnotatedForms)
{
    NerioU64JsonWriter writer;
    {
        NerioU64JsonRequestWriter request(writer, "instance_getProperties", 3);
        request.setRequestId(5);
    }
    const Words request(writer.data(), writer.data() + writer.size());
    EXPECT_EQ(text(request, 0),
              "{\"jsonrpc\":\"2.0\",\"id\":5,\"method\":\"instance_getProperties\",\"params\":{\"instId\":3}}");
    EXPECT_EQ(text(request, 3), "{jsonrpc:\"2.0\", id:5, method:\"instance_getProperties\", params:{instId:3}}");

    writer.writeErrorResponse(5, E_unknown_instance_id, "gone");
    const Words response(writer.data(), writer.data() + writer.size());
    EXPECT_EQ(text(response, 3),
              "{jsonrpc:\"2.0\", id:5, error:{code:57600 /*E_unknown_instance_id*/, message:\"gone\"}}");
    EXPECT_EQ(text(response, 2), "{\n    \"jsonrpc\": \"2.0\",\n    \"id\": 5,\n    \"error\": {\n        \"code\": "
                                 "57600,\n        \"message\": \"gone\"\n    }\n}");
}

TEST(U64JsonTextWriterTest, IndentedObjects)
{
    NerioU64JsonWriter writer;
    {
        NerioU64JsonWriter::Container object = writer.beginContainer();
        object.addMember("a", uint64_t(1));
        NerioU64JsonWriter::Container list = object.beginMember("b");
        list.addElement(uint64_t(2));
        list.endArray();
    }
    EXPECT_EQ(u64JsonToJsonString(writer.data(), 2), "{\n    \"a\": 1,\n    \"b\": [\n        2\n    ]\n}");
    EXPECT_EQ(u64JsonToJsonString(writer.data(), 4), "{\n    a: 1,\n    b: [\n        2\n    ]\n}");
}

TEST(U64JsonTextWriterTest, BadDataBecomesText)
{
    EXPECT_EQ(u64JsonToJsonString(nullptr, 3), "(null)");
    std::ostringstream out;
    const uint64_t one = 1;
    EXPECT_EQ(u64JsonToJson(7, &one, 1, out), E_u64json_encoding_error);
    EXPECT_EQ(out.str(), "(encoding error: invalid JSON format)");
    EXPECT_EQ(text({1, 2}, 0), "1(encoding error: not all data consumed)");
    EXPECT_EQ(text({0xA000000000000004ull, 2, 1}, 0), "(encoding error: array/0xax-encoding too long)");
    EXPECT_EQ(text({0xA000000000000003ull, 2, 1}, 0), "[1,(encoding error: no JSON data)");
    EXPECT_EQ(text({0xC300000000000000ull}, 0), "(encoding error: unknown MSB8 in uint64_t 0xC300000000000000)");
    EXPECT_EQ(u64JsonToJsonString(std::vector<uint64_t>{0xC900000000000000ull}.data(), 0),
              "(encoding error: unknown MSB8 in uint64_t 0xC900000000000000)");
}

} // namespace
