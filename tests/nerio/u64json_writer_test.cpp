#include "nerio/codec/nerio_u64json_encoded_key.h"
#include "nerio/codec/nerio_u64json_reader.h"
#include "nerio/codec/nerio_u64json_request_writer.h"
#include "nerio/codec/nerio_u64json_writer.h"
#include "nerio/codec/nerio_u64json_writer_container.h"
#include "nerio/codec/nerio_value.h"
#include "nerio/codec/u64json_text_writer.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

using namespace nerio::r0main;

namespace {

using Words = std::vector<uint64_t>;

Words wordsOf(const NerioU64JsonWriter& writer) { return Words(writer.data(), writer.data() + writer.size()); }

Words written(const std::function<void(NerioU64JsonWriter&)>& write)
{
    NerioU64JsonWriter writer;
    write(writer);
    return wordsOf(writer);
}

constexpr uint64_t kInstIdKey = 0x20644974736e6906ull;
constexpr uint64_t kPing = 0x200000676e697004ull;

TEST(U64JsonWriterTest, CanonicalNumberForms)
{
    const struct {
        std::function<void(NerioU64JsonWriter&)> write;
        Words words;
    } cases[] = {
        {[](NerioU64JsonWriter& w) { w.writeU64(0x0FFFFFFFFFFFFFFFull); }, {0x0FFFFFFFFFFFFFFFull}},
        {[](NerioU64JsonWriter& w) { w.writeU64(0x1000000000000000ull); },
         {0xC000000000000000ull, 0x1000000000000000ull}},
        {[](NerioU64JsonWriter& w) { w.writeU64(0xEFFFFFFFFFFFFFFFull); },
         {0xC000000000000000ull, 0xEFFFFFFFFFFFFFFFull}},
        {[](NerioU64JsonWriter& w) { w.writeU64(0xF000000000000000ull); }, {0xF000000000000000ull}},
        {[](NerioU64JsonWriter& w) { w.writeU64(0xFFFFFFFFFFFFFFFFull); }, {0xFFFFFFFFFFFFFFFFull}},
        {[](NerioU64JsonWriter& w) { w.writeS64(-1); }, {0x1FFFFFFFFFFFFFFFull}},
        {[](NerioU64JsonWriter& w) { w.writeS64(-5); }, {0x1FFFFFFFFFFFFFFBull}},
        {[](NerioU64JsonWriter& w) { w.writeS64(-(1ll << 60)); }, {0x1000000000000000ull}},
        {[](NerioU64JsonWriter& w) { w.writeS64(-(1ll << 60) - 1); },
         {0xC100000000000000ull, 0xEFFFFFFFFFFFFFFFull}},
        {[](NerioU64JsonWriter& w) { w.writeS64((1ll << 60) - 1); }, {0x0FFFFFFFFFFFFFFFull}},
        {[](NerioU64JsonWriter& w) { w.writeS64(1ll << 60); }, {0xC100000000000000ull, 0x1000000000000000ull}},
        {[](NerioU64JsonWriter& w) { w.writeDouble(1.0); }, {0xCA00000000000000ull, 0x3FF0000000000000ull}},
        {[](NerioU64JsonWriter& w) { w.writeDouble(1.5f); }, {0xCA00000000000000ull, 0x3FF8000000000000ull}},
        {[](NerioU64JsonWriter& w) { w.writeBool(true); }, {0xCF00000000000000ull}},
        {[](NerioU64JsonWriter& w) { w.writeBool(false); }, {0xCE00000000000000ull}},
        {[](NerioU64JsonWriter& w) { w.writeNull(); }, {0xCD00000000000000ull}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(written(c.write), c.words);
}

TEST(U64JsonWriterTest, StringForms)
{
    EXPECT_EQ(written([](NerioU64JsonWriter& w) { w.writeString(""); }), (Words{0x2000000000000000ull}));
    EXPECT_EQ(written([](NerioU64JsonWriter& w) { w.writeString("instId"); }), (Words{kInstIdKey}));
    EXPECT_EQ(written([](NerioU64JsonWriter& w) { w.writeCString("abc"); }), (Words{0x2000000063626103ull}));
    EXPECT_EQ(written([](NerioU64JsonWriter& w) { w.writeString("abcdefx"); }), (Words{0x7866656463626107ull}));
    EXPECT_EQ(written([](NerioU64JsonWriter& w) { w.writeString("abcdefgh"); }),
              (Words{0x6766656463626108ull, 0x68}));
    // A seventh byte below 0x20 or from 0x80 up takes the long form.
    EXPECT_EQ(written([](NerioU64JsonWriter& w) { w.writeString(std::string("abcdef\xC3", 7)); }),
              (Words{0xCC00000000000007ull, 0x00C3666564636261ull}));
    EXPECT_EQ(written([](NerioU64JsonWriter& w) { w.writeString(std::string("abcdef\x1F", 7)); }),
              (Words{0xCC00000000000007ull, 0x001F666564636261ull}));

    const Words longText = written([](NerioU64JsonWriter& w) { w.writeString(std::string(300, 'z')); });
    ASSERT_EQ(longText.size(), 1u + 38u);
    EXPECT_EQ(longText[0], 0xCC0000000000012Cull);
    EXPECT_EQ(longText.back(), 0x000000007A7A7A7Aull);
}

TEST(U64JsonWriterTest, LongFormPadsTheLastWord)
{
    const Words bytes =
        written([](NerioU64JsonWriter& w) { w.writeLongForm(std::string("\x01\x02\x03", 3), 0xCB00000000000000ull); });
    EXPECT_EQ(bytes, (Words{0xCB00000000000003ull, 0x030201}));
}

TEST(U64JsonWriterTest, ByteArrayObjects)
{
    const uint8_t five[] = {1, 2, 3, 4, 5};
    EXPECT_EQ(written([&](NerioU64JsonWriter& w) { w.writeByteArray(five, 5); }),
              (Words{0xB000000000000006ull, 1, 0x20006138755f5f05ull, 0x8000000000000002ull, 0xCB00000000000005ull,
                     0x0000000504030201ull}));
    EXPECT_EQ(written([](NerioU64JsonWriter& w) { w.writeByteArray(nullptr, 0); }),
              (Words{0xB000000000000005ull, 1, 0x20006138755f5f05ull, 0x8000000000000001ull,
                     0xCB00000000000000ull}));
}

TEST(U64JsonWriterTest, ValuesAndObjects)
{
    NerioValue array;
    const Words arrayWords = {0xA000000000000003ull, 1, 5};
    array.setU64JsonDataForObjectOrArray(arrayWords.data(), arrayWords.size());
    NerioValue wordsValue;
    wordsValue.setU64Array({7, 8});
    NerioValue real;
    real.setDouble(2.0);

    std::map<std::string, NerioValue> members;
    members["b"] = array;
    members["a"] = wordsValue;
    members["c"] = real;
    members["d"] = NerioValue();
    EXPECT_EQ(written([&](NerioU64JsonWriter& w) { w.writeObject(members); }),
              (Words{0xB00000000000000Full, 4, 0x2000000000006101ull, 0x8000000000000002ull, 7, 8,
                     0x2000000000006201ull, 0xA000000000000003ull, 1, 5, 0x2000000000006301ull,
                     0xCA00000000000000ull, 0x4000000000000000ull, 0x2000000000006401ull, 0xCD00000000000000ull,
                     }));
}

TEST(U64JsonWriterTest, StringArrayAndContainerCounting)
{
    EXPECT_EQ(written([](NerioU64JsonWriter& w) { w.writeStringArray({"a", "bc"}); }),
              (Words{0xA000000000000004ull, 2, 0x2000000000006101ull, 0x2000000000636202ull}));

    // A container still open when it goes away closes as an object.
    const Words object = written([](NerioU64JsonWriter& w) {
        NerioU64JsonWriter::Container c = w.beginContainer();
        c.addMember(makeEncodedKey("n"), uint64_t(3));
        c.addMember(std::string("s"), std::string("x"));
        c.addMember("b", true);
        c.addMember("i", int64_t(-2));
        c.addMemberIf(false, "skipped", uint64_t(1));
        c.addMember("t", makeEncodedKey("on"));
        NerioU64JsonWriter::Container nested = c.beginMember("o");
        nested.addElement(uint64_t(9));
        nested.endArray();
    });
    EXPECT_EQ(object, (Words{0xB000000000000010ull, 6, 0x2000000000006e01ull, 3, 0x2000000000007301ull,
                             0x2000000000007801ull, 0x2000000000006201ull, 0xCF00000000000000ull,
                             0x2000000000006901ull, 0x1FFFFFFFFFFFFFFEull, 0x2000000000007401ull,
                             0x20000000006e6f02ull, 0x2000000000006f01ull, 0xA000000000000003ull, 1, 9}));
}

TEST(U64JsonWriterTest, GoldenResourceGroupObject)
{
    // A group "Simulation" holding resource 5, written member by member.
    const Words object = written([](NerioU64JsonWriter& w) {
        NerioU64JsonWriter::Container group = w.beginContainer();
        group.addMember(makeEncodedKey("name"), std::string("Simulation"));
        group.addMember(makeEncodedKey("cname"), std::string("Simulation"));
        group.addMemberIf(false, makeEncodedKey("description"), std::string());
        group.addMember(makeEncodedKey("resourceList"), std::vector<uint64_t>{5});
        group.endObject();
    });
    EXPECT_EQ(object, (Words{0xB00000000000000Cull, 3, 0x200000656d616e04ull, 0x74616c756d69530aull, 0x6e6f69,
                             0x2000656d616e6305ull, 0x74616c756d69530aull, 0x6e6f69, 0x6372756f7365720cull,
                             0x7473694c65ull, 0x8000000000000001ull, 5}));
}

TEST(U64JsonWriterTest, GrowthDoublesPlusRequestPlusTwenty)
{
    NerioU64JsonWriter writer;
    EXPECT_EQ(writer.data(), nullptr);
    writer.writeNull();
    EXPECT_EQ(writer.capacity(), 21u);
    for (int i = 0; i < 20; ++i)
        writer.writeNull();
    EXPECT_EQ(writer.capacity(), 21u);
    writer.writeU64(0x1000000000000000ull); // 2 words at size 21
    EXPECT_EQ(writer.capacity(), 2u * 21 + 2 + 20);
    writer.clear();
    EXPECT_EQ(writer.size(), 0u);
    EXPECT_EQ(writer.capacity(), 64u);
}

TEST(U64JsonWriterTest, GoldenPingNotificationToInstance7)
{
    NerioU64JsonWriter writer;
    NerioU64JsonRequestWriter request(writer, "ping", 7);
    request.finish();
    EXPECT_EQ(wordsOf(writer), (Words{0xE120000000000008ull, 0, 7, kPing, 0xB000000000000004ull, 1, kInstIdKey, 7}));
    EXPECT_TRUE(request.isNotification());

    request.setRequestId((2ull << 32) | 9);
    request.finish(); // already finished: nothing changes but the id word
    EXPECT_EQ(writer.word(0), 0xE120000000000008ull);

    NerioU64JsonRequestWriter adopted(&writer);
    adopted.setRequestId((2ull << 32) | 9);
    adopted.finish();
    EXPECT_EQ(wordsOf(writer),
              (Words{0xE020000000000008ull, (2ull << 32) | 9, 7, kPing, 0xB000000000000004ull, 1, kInstIdKey, 7}));
}

TEST(U64JsonWriterTest, RequestWithParametersAndMethodForms)
{
    NerioU64JsonWriter writer;
    {
        NerioU64JsonRequestWriter request = writer.beginRequest("resource_read", 3);
        request.addParam("rscId", NerioValue(5));
        request.params.addMember(makeEncodedKey("count"), uint64_t(2));
        request.setRequestId(0x100000001ull);
    } // the destructor finishes the request
    NerioU64JsonReader reader(writer.data(), writer.data() + writer.size());
    EXPECT_EQ(writer.word(0), 0xE020000000000000ull | writer.size());
    EXPECT_EQ(u64JsonToJsonString(writer.data(), 0),
              "{\"jsonrpc\":\"2.0\",\"id\":4294967297,\"method\":\"resource_read\",\"params\":"
              "{\"instId\":3,\"rscId\":5,\"count\":2}}");

    NerioU64JsonWriter keyed;
    { NerioU64JsonRequestWriter request(keyed, makeEncodedKey("ping"), 7); }
    NerioU64JsonWriter text;
    { NerioU64JsonRequestWriter request(text, std::string("ping"), 7); }
    EXPECT_EQ(wordsOf(keyed), wordsOf(text));
}

TEST(U64JsonWriterTest, WordsAfterAFinishedRequestStayOutOfItsParams)
{
    NerioU64JsonWriter writer;
    NerioU64JsonWriter::Container array = writer.beginContainer();
    {
        NerioU64JsonRequestWriter request(writer, "ping", 7);
        request.finish();
        writer.writeNull(); // an array element after the message
        array.incrementCount(2);
    }
    array.endArray();
    EXPECT_EQ(writer.word(6), 0xB000000000000004ull);
    EXPECT_EQ(u64JsonToJsonString(writer.data(), 0),
              "[{\"jsonrpc\":\"2.0\",\"method\":\"ping\",\"params\":{\"instId\":7}},null]");
}

TEST(U64JsonWriterTest, Responses)
{
    NerioU64JsonWriter writer;
    NerioU64JsonWriter::Container response = writer.beginResponse(5);
    response.endResponse();
    EXPECT_EQ(wordsOf(writer), (Words{0xE220000000000005ull, 0xFFFFFFFFFFFFFFFFull, 5, 0, 0xCD00000000000000ull}));

    writer.clear();
    NerioU64JsonWriter::Container result = writer.beginResponse(5);
    result.setRequestId((5ull << 32) | 7);
    result.setResponseResult(NerioValue("ok"));
    result.endResponse();
    EXPECT_EQ(wordsOf(writer),
              (Words{0xE220000000000005ull, (5ull << 32) | 7, 5, 0, 0x20000000006b6f02ull}));

    writer.clear();
    NerioU64JsonWriter::Container error = writer.beginResponse(5);
    error.setResponseError(E_malformatted_request, "x", NerioValue(1));
    error.endResponse();
    EXPECT_EQ(wordsOf(writer), (Words{0xE220000000000006ull, 0xFFFFFFFFFFFFFFFFull, 5, 0xFFFFFFFFFFFFFF4Full,
                                      0x2000000000007801ull, 1}));
}

TEST(U64JsonWriterTest, ErrorResponseToARequestAndToANotification)
{
    NerioU64JsonWriter writer;
    writer.writeNull(); // discarded
    const uint64_t* words = writer.writeErrorResponse((5ull << 32) | 7, E_unknown_function_name, "x");
    EXPECT_EQ(words, writer.data());
    EXPECT_EQ(wordsOf(writer),
              (Words{0xE220000000000005ull, (5ull << 32) | 7, 5, 0xE127, 0x2000000000007801ull}));
    writer.writeErrorResponse(0, E_unknown_function_name, "x");
    EXPECT_EQ(writer.word(1), 0u);
    EXPECT_EQ(writer.word(2), 0u);
}

TEST(U64JsonWriterTest, CopyRequestWithInstId)
{
    NerioU64JsonWriter original;
    {
        NerioU64JsonRequestWriter request(original, "ping", 7);
        request.addParam("instId", NerioValue(8)); // only the first one is retargeted
        request.setRequestId(0x500000001ull);
    }
    NerioU64JsonWriter copy;
    copy.copyRequestWithInstId(original.data(), 12);
    Words expected = wordsOf(original);
    expected[2] = 12;
    expected[7] = 12;
    EXPECT_EQ(wordsOf(copy), expected);
}

TEST(U64JsonWriterTest, SetMemberByPath)
{
    NerioU64JsonWriter existing;
    {
        NerioU64JsonWriter::Container object = existing.beginContainer();
        object.addMember("a", uint64_t(1));
        NerioU64JsonWriter::Container b = object.beginMember("b");
        b.addMember("c", uint64_t(2));
        b.endObject();
        object.addMember("d", std::string("x"));
    }
    const uint64_t value = 9;
    const struct {
        const char* path;
        const char* text;
    } cases[] = {
        {"b.c", "{\"a\":1,\"b\":{\"c\":9},\"d\":\"x\"}"},
        {"b.e", "{\"a\":1,\"b\":{\"c\":2,\"e\":9},\"d\":\"x\"}"},
        {"a.f", "{\"a\":{\"f\":9},\"b\":{\"c\":2},\"d\":\"x\"}"},
        {"g.h", "{\"a\":1,\"b\":{\"c\":2},\"d\":\"x\",\"g\":{\"h\":9}}"},
        {"a", "{\"a\":9,\"b\":{\"c\":2},\"d\":\"x\"}"},
    };
    for (const auto& c : cases) {
        NerioU64JsonReader reader(existing.data(), existing.data() + existing.size());
        NerioU64JsonWriter out;
        out.setMemberByPath(reader, c.path, &value, &value + 1);
        EXPECT_EQ(u64JsonToJsonString(out.data(), 0), c.text) << c.path;
        EXPECT_EQ(reader.getPos(), existing.data() + existing.size()) << c.path;
    }

    NerioU64JsonReader nothing(existing.data(), existing.data());
    NerioU64JsonWriter created;
    created.setMemberByPath(nothing, "x.y", &value, &value + 1);
    EXPECT_EQ(u64JsonToJsonString(created.data(), 0), "{\"x\":{\"y\":9}}");
}

} // namespace
