#include "nerio/codec/nerio_u64json_array_reader.h"
#include "nerio/codec/nerio_u64json_encoded_key.h"
#include "nerio/codec/nerio_u64json_object_reader.h"
#include "nerio/codec/nerio_u64json_reader.h"
#include "nerio/codec/nerio_u64json_request_header.h"
#include "nerio/codec/nerio_u64json_request_writer.h"
#include "nerio/codec/nerio_u64json_response_reader.h"
#include "nerio/codec/nerio_u64json_writer.h"
#include "nerio/codec/nerio_u64json_writer_container.h"
#include "nerio/codec/nerio_value.h"
#include "nerio/codec/u64json_message_words.h"
#include "nerio/support/nerio_error_type_mismatch.h"
#include "nerio/support/nerio_error_u64json_encoding_error.h"
#include "nerio/support/nerio_error_unknown_member.h"
#include "nerio/support/nerio_internal_error.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

using namespace nerio::r0main;

namespace {

using Words = std::vector<uint64_t>;

constexpr uint64_t kInstIdKey = 0x20644974736e6906ull;
constexpr uint64_t kByteArrayKey = 0x20006138755f5f05ull;

uint64_t doubleBits(double d)
{
    uint64_t bits;
    std::memcpy(&bits, &d, sizeof(bits));
    return bits;
}

NerioU64JsonReader over(const Words& words) { return NerioU64JsonReader(words.data(), words.data() + words.size()); }
// The reader does not own its words: a temporary would be gone at once.
NerioU64JsonReader over(Words&& words) = delete;

// The class name and message of the error a read raises, and whether the
// reader stayed on the value.
struct Failure {
    std::string className;
    std::string message;
    bool stayed;
};

Failure failureOf(const Words& words, const std::function<void(NerioU64JsonReader&)>& read)
{
    NerioU64JsonReader reader = over(words);
    try {
        read(reader);
    } catch (const NerioErrorException& error) {
        return {error.getClassName(), error.getMessage(), reader.getPos() == words.data()};
    }
    return {"(none)", "", reader.getPos() == words.data()};
}

const std::function<void(NerioU64JsonReader&)> kReadBool = [](NerioU64JsonReader& r) {
    bool v;
    r.readBool(v);
};
const std::function<void(NerioU64JsonReader&)> kReadU64 = [](NerioU64JsonReader& r) {
    uint64_t v;
    r.readU64(v);
};
const std::function<void(NerioU64JsonReader&)> kReadS64 = [](NerioU64JsonReader& r) {
    int64_t v;
    r.readS64(v);
};
const std::function<void(NerioU64JsonReader&)> kReadDouble = [](NerioU64JsonReader& r) {
    double v;
    r.readDouble(v);
};
const std::function<void(NerioU64JsonReader&)> kReadString = [](NerioU64JsonReader& r) {
    std::string v;
    r.readString(v);
};
const std::function<void(NerioU64JsonReader&)> kReadName = [](NerioU64JsonReader& r) {
    std::string v;
    r.readString(v, true);
};
const std::function<void(NerioU64JsonReader&)> kReadNull = [](NerioU64JsonReader& r) { r.readNull(); };

TEST(U64JsonReaderTest, ScalarRefusals)
{
    const struct {
        Words words;
        std::function<void(NerioU64JsonReader&)> read;
        const char* className;
        const char* message;
    } cases[] = {
        {{2}, kReadBool, "NerioErrorTypeMismatch", "Cannot convert value to bool."},
        {{0xCD00000000000000ull}, kReadBool, "NerioErrorTypeMismatch", "Cannot convert value to bool."},
        {{0}, kReadNull, "NerioErrorTypeMismatch", "Got non-Null value when expecting Null."},
        {{0x1FFFFFFFFFFFFFFFull}, kReadU64, "NerioErrorTypeMismatch", "Cannot convert negative number to NumberU64."},
        {{0xC100000000000000ull, 0xFFFFFFFFFFFFFFFFull}, kReadU64, "NerioErrorTypeMismatch",
         "Cannot convert negative number to NumberU64."},
        {{0xCA00000000000000ull, doubleBits(-0.5)}, kReadU64, "NerioErrorTypeMismatch",
         "Double out of range when converting to NumberU64."},
        {{0xCA00000000000000ull, doubleBits(18446744073709551616.0)}, kReadU64, "NerioErrorTypeMismatch",
         "Double out of range when converting to NumberU64."},
        {{0xCA00000000000000ull, doubleBits(std::nan(""))}, kReadU64, "NerioErrorTypeMismatch",
         "Double out of range when converting to NumberU64."},
        {{0x2000000000000000ull}, kReadU64, "NerioErrorTypeMismatch", "Cannot convert non-numeric type to Number."},
        {{0xF000000000000000ull}, kReadS64, "NerioErrorTypeMismatch",
         "Cannot convert non-numeric type or high positive number to NumberS64."},
        {{0xC000000000000000ull, 0x8000000000000000ull}, kReadS64, "NerioErrorTypeMismatch",
         "Cannot convert high positive number to NumberS64."},
        {{0xCA00000000000000ull, doubleBits(9223372036854775808.0)}, kReadS64, "NerioErrorTypeMismatch",
         "Double out of range when converting to NumberS64."},
        {{0xCD00000000000000ull}, kReadDouble, "NerioErrorTypeMismatch", "Cannot convert non-numeric type to double."},
        {{5}, kReadString, "NerioErrorTypeMismatch", "Value is not a string."},
        {{5}, kReadName, "NerioErrorU64JsonEncodingError", "Member name is not a string."},
    };
    for (const auto& c : cases) {
        const Failure failure = failureOf(c.words, c.read);
        EXPECT_EQ(failure.className, c.className) << c.message;
        EXPECT_EQ(failure.message, c.message);
        if (failure.className == "NerioErrorTypeMismatch") {
            EXPECT_TRUE(failure.stayed) << c.message;
        }
    }
}

TEST(U64JsonReaderTest, TruncatedValuesAreOutOfData)
{
    const struct {
        Words words;
        std::function<void(NerioU64JsonReader&)> read;
    } cases[] = {
        {{}, kReadBool},
        {{}, kReadNull},
        {{0xC000000000000000ull}, kReadU64},
        {{0xC100000000000000ull}, kReadS64},
        {{0xCA00000000000000ull}, kReadDouble},
        {{0x2000000000000008ull}, kReadString},          // 8 bytes need a second word
        {{0xCC00000000000009ull, 0}, kReadString},       // 9 bytes need two data words
        {{0xCC00FFFFFFFFFFFFull, 0}, kReadString},       // a length no buffer holds
        {{0x8000000000000003ull, 1, 2}, [](NerioU64JsonReader& r) {
             Words v;
             r.readU64Array(v);
         }},
        {{0xCB00000000000009ull, 0}, [](NerioU64JsonReader& r) {
             std::vector<uint8_t> v;
             r.readByteArray(v);
         }},
        {{0xA000000000000005ull, 3, 1}, [](NerioU64JsonReader& r) {
             Words v;
             r.readU64Array(v);
         }},
        {{0xB0000000000000FFull, 0}, [](NerioU64JsonReader& r) { r.skipValue(); }},
        {{0xA000000000000000ull, 0}, [](NerioU64JsonReader& r) { r.skipValue(); }},
    };
    for (const auto& c : cases) {
        const Failure failure = failureOf(c.words, c.read);
        EXPECT_EQ(failure.className, "NerioErrorU64JsonEncodingError");
        EXPECT_EQ(failure.message, "Out of data.");
    }
}

TEST(U64JsonReaderTest, NumberConversions)
{
    const struct {
        Words words;
        uint64_t u;
        int64_t s;
        double d;
    } cases[] = {
        {{5}, 5, 5, 5.0},
        {{0xCF00000000000000ull}, 1, 1, 1.0},
        {{0xCE00000000000000ull}, 0, 0, 0.0},
        {{1}, 1, 1, 1.0},
        {{0xC000000000000000ull, 0x1000000000000000ull}, 0x1000000000000000ull, 0x1000000000000000ll,
         1152921504606846976.0},
        {{0xCA00000000000000ull, doubleBits(2.9)}, 2, 2, 2.9},
        {{0xC100000000000000ull, 7}, 7, 7, 7.0},
    };
    for (const auto& c : cases) {
        uint64_t u = 0;
        int64_t s = 0;
        double d = 0;
        NerioU64JsonReader r1 = over(c.words);
        r1.readU64(u);
        EXPECT_EQ(u, c.u);
        EXPECT_TRUE(r1.atEnd());
        NerioU64JsonReader r2 = over(c.words);
        r2.readS64(s);
        EXPECT_EQ(s, c.s);
        NerioU64JsonReader r3 = over(c.words);
        r3.readDouble(d);
        EXPECT_EQ(d, c.d);
    }
    int64_t negative = 0;
    const Words words1 = {0x1FFFFFFFFFFFFFFBull};
    NerioU64JsonReader reader = over(words1);
    reader.readS64(negative);
    EXPECT_EQ(negative, -5);
    uint64_t big = 0;
    const Words words2 = {0xCA00000000000000ull, doubleBits(1e19)};
    NerioU64JsonReader fromDouble = over(words2);
    fromDouble.readU64(big);
    EXPECT_EQ(big, 10000000000000000000ull);
}

TEST(U64JsonReaderTest, StringsInBothForms)
{
    std::string text;
    const Words words3 = {0x6766656463626108ull, 0x68};
    NerioU64JsonReader shortForm = over(words3);
    shortForm.readString(text);
    EXPECT_EQ(text, "abcdefgh");
    const Words words4 = {0xCC00000000000003ull, 0x636261};
    NerioU64JsonReader longForm = over(words4);
    longForm.readString(text);
    EXPECT_EQ(text, "abc");
    const Words words5 = {0xDD00000000000002ull, 0x6261};
    NerioU64JsonReader anyHeader = over(words5);
    anyHeader.readLongString(text);
    EXPECT_EQ(text, "ab");
}

TEST(U64JsonReaderTest, GoldenFiveByteArray)
{
    const Words wrapped = {0xB000000000000006ull, 1, kByteArrayKey, 0x8000000000000002ull, 0xCB00000000000005ull,
                           0x0000000504030201ull};
    NerioU64JsonReader reader = over(wrapped);
    EXPECT_TRUE(reader.isByteArrayObject(wrapped.data()));
    EXPECT_EQ(reader.peekType(), NerioValueType::ByteArray);
    std::vector<uint8_t> bytes;
    reader.readByteArray(bytes);
    EXPECT_EQ(bytes, (std::vector<uint8_t>{1, 2, 3, 4, 5}));
    EXPECT_TRUE(reader.atEnd());

    Words twoMembers = wrapped;
    twoMembers[1] = 2;
    NerioU64JsonReader other = over(twoMembers);
    EXPECT_FALSE(other.isByteArrayObject(twoMembers.data()));
    EXPECT_EQ(other.peekType(), NerioValueType::Object);

    // A byte count that does not match the data words is no wrapper either.
    Words wrongCount = wrapped;
    wrongCount[4] = 0xCB00000000000009ull;
    EXPECT_FALSE(over(wrongCount).isByteArrayObject(wrongCount.data()));

    NerioValue value;
    NerioU64JsonReader valueReader = over(wrapped);
    valueReader.readValue(value);
    EXPECT_EQ(value.getType(), NerioValueType::ByteArray);
    EXPECT_EQ(value.getAsByteArray(), (std::vector<uint8_t>{1, 2, 3, 4, 5}));
}

// The fifth word of the wrapper must carry the top byte 0xCB itself: a 0xCA word whose huge count rounds up into
// 0xCB is an ordinary object, and its count is never taken as a byte count.
TEST(U64JsonReaderTest, ByteArrayMarkerWordIsCheckedExactly)
{
    struct Case {
        uint64_t marker;
        bool data; // one data word follows
        bool wrapper;
    };
    const Case cases[] = {
        {0xCB00000000000000ull, false, true},  {0xCAFFFFFFFFFFFFF9ull, false, false},
        {0xCAFFFFFFFFFFFFFFull, false, false}, {0xCB00000000000001ull, false, false},
        {0xCA00000000000000ull, false, false}, {0xCC00000000000000ull, false, false},
        {0xCB00000000000008ull, true, true},   {0xCB00000000000009ull, true, false},
        {0xCAFFFFFFFFFFFFF9ull, true, false},  {0xCBFFFFFFFFFFFFF9ull, true, false},
    };
    for (const Case& c : cases) {
        Words words = {0xB000000000000005ull, 1, kByteArrayKey, 0x8000000000000001ull, c.marker};
        if (c.data) {
            words[0] += 1;
            words[3] += 1;
            words.push_back(0x0807060504030201ull);
        }
        SCOPED_TRACE(testing::Message() << std::hex << c.marker << (c.data ? " with data" : ""));
        EXPECT_EQ(over(words).isByteArrayObject(words.data()), c.wrapper);
        NerioU64JsonReader typed = over(words);
        EXPECT_EQ(typed.peekType(), c.wrapper ? NerioValueType::ByteArray : NerioValueType::Object);
        std::vector<uint8_t> bytes;
        NerioU64JsonReader byteReader = over(words);
        if (c.wrapper) {
            byteReader.readByteArray(bytes);
            EXPECT_EQ(bytes.size(), c.marker & 0xFF);
        } else {
            EXPECT_THROW(byteReader.readByteArray(bytes), NerioErrorTypeMismatch);
        }
        std::vector<uint64_t> array;
        NerioU64JsonReader arrayReader = over(words);
        if (c.wrapper)
            arrayReader.readU64Array(array);
        else
            EXPECT_THROW(arrayReader.readU64Array(array), NerioErrorTypeMismatch);
        NerioValue value;
        NerioU64JsonReader valueReader = over(words);
        valueReader.readValue(value);
        EXPECT_EQ(value.getType(), c.wrapper ? NerioValueType::ByteArray : NerioValueType::Object);
        EXPECT_TRUE(valueReader.atEnd());
    }
}

TEST(U64JsonReaderTest, ByteAndWordArrays)
{
    std::vector<uint8_t> bytes;
    const Words words6 = {0xA000000000000004ull, 2, 1, 0xCF00000000000000ull};
    NerioU64JsonReader numbers = over(words6);
    numbers.readByteArray(bytes);
    EXPECT_EQ(bytes.size(), 16u);
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[8], 1);

    Words words;
    const Words words7 = {0xCB00000000000010ull, 1, 2};
    NerioU64JsonReader plain16 = over(words7);
    plain16.readU64Array(words);
    EXPECT_EQ(words, (Words{1, 2}));

    const Failure unaligned = failureOf({0xCB0000000000000Cull, 1, 2}, [](NerioU64JsonReader& r) {
        Words v;
        r.readU64Array(v);
    });
    EXPECT_EQ(unaligned.message, "Expecting array of uint64_t and got ByteArray with unaligned size.");

    const Failure object = failureOf({0xB000000000000002ull, 0}, [](NerioU64JsonReader& r) {
        Words v;
        r.readU64Array(v);
    });
    EXPECT_EQ(object.message, "Expected an array of uint64_t but got Object.");

    const Failure text = failureOf({0x2000000000000000ull}, [](NerioU64JsonReader& r) {
        std::vector<uint8_t> v;
        r.readByteArray(v);
    });
    EXPECT_EQ(text.message, "Expected ByteArray but got String.");

    // An element of the wrong type puts the reader back on the array.
    const Words mixed = {0xA000000000000004ull, 2, 1, 0x2000000000000000ull};
    const Failure element = failureOf(mixed, [](NerioU64JsonReader& r) {
        Words v;
        r.readU64Array(v);
    });
    EXPECT_EQ(element.message, "Cannot convert non-numeric type to Number.");
    EXPECT_TRUE(element.stayed);

    // A count that the array's words cannot back is out of data, not a
    // giant allocation.
    const Failure claimed = failureOf({0xA000000000000003ull, 0x0FFFFFFFFFFFFFFFull, 1}, [](NerioU64JsonReader& r) {
        Words v;
        r.readU64Array(v);
    });
    EXPECT_EQ(claimed.message, "Out of data.");
}

TEST(U64JsonReaderTest, OpenObjectAndArrayChecks)
{
    const auto open = [](NerioU64JsonReader& r) { r.openObject(); };
    const auto openArray = [](NerioU64JsonReader& r) { r.openArray(); };
    const struct {
        Words words;
        std::function<void(NerioU64JsonReader&)> read;
        const char* message;
    } cases[] = {
        {{}, open, "Out of data."},
        {{0xB000000000000002ull}, open, "Out of data."},
        {{0xB000000000000001ull, 0}, open, "Malformatted object."},
        {{0xB000000000000005ull, 0}, open, "Object length exceeds data length."},
        {{0xA000000000000002ull, 0}, open, "Expected object."},
        {{0xB000000000000002ull, 0}, openArray, "Expected array."},
        {{0xA000000000000001ull, 0}, openArray, "Malformatted array."},
        {{0xA000000000000009ull, 0}, openArray, "Array length exceeds data length."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(failureOf(c.words, c.read).message, c.message);
}

// {"a":1,"name":"x","a":2} followed by a word that is not part of it.
const Words kObject = {0xB000000000000008ull, 3, 0x2000000000006101ull, 1, 0x200000656d616e04ull,
                       0x2000000000007801ull, 0x2000000000006101ull, 2, 0xD000000000000000ull};

TEST(U64JsonReaderTest, FindMemberByKeyOrName)
{
    NerioU64JsonReader reader = over(kObject);
    {
        NerioU64JsonReader::ObjectReader object = reader.openObject();
        EXPECT_EQ(object.getCount(), 3u);
        uint64_t a = 0;
        object.getMember(makeEncodedKey("a"), a);
        EXPECT_EQ(a, 1u); // the first of two equal keys
        std::string name;
        object.getMember(std::string("name"), name);
        EXPECT_EQ(name, "x");
        EXPECT_FALSE(object.findMember(makeEncodedKey("missing")));
        EXPECT_FALSE(object.findMember(std::string("missing")));
        uint64_t fallback = 0;
        bool present = true;
        object.getOptionalMember(makeEncodedKey("missing"), fallback, present, uint64_t(7));
        EXPECT_FALSE(present);
        EXPECT_EQ(fallback, 7u);
        uint64_t untouched = 5;
        EXPECT_FALSE(object.findOptionalMember("missing", untouched));
        EXPECT_EQ(untouched, 5u);
        EXPECT_TRUE(object.findOptionalMember("a", untouched));
        EXPECT_EQ(untouched, 1u);
    }
    // The object reader leaves its reader after the object.
    EXPECT_EQ(reader.getPos(), kObject.data() + 8);
}

TEST(U64JsonReaderTest, FindMemberInAnEmptyObjectStopsAtItsEnd)
{
    const Words words = {0xB000000000000002ull, 0, 0xD000000000000000ull};
    NerioU64JsonReader reader = over(words);
    NerioU64JsonReader::ObjectReader object = reader.openObject();
    EXPECT_FALSE(object.findMember(makeEncodedKey("x")));
    EXPECT_FALSE(object.findMember(std::string("x")));
}

TEST(U64JsonReaderTest, MemberErrorsNameTheMember)
{
    NerioU64JsonReader reader = over(kObject);
    NerioU64JsonReader::ObjectReader object = reader.openObject();
    try {
        uint64_t value;
        object.getMember(makeEncodedKey("name"), value);
        FAIL() << "expected a type mismatch";
    } catch (const NerioErrorTypeMismatch& error) {
        EXPECT_EQ(error.getMessage(), "Cannot convert non-numeric type to Number.");
        EXPECT_EQ(error.getData(), "{name:\"name\"}");
    }
    try {
        std::string value;
        object.getMember("instId", value);
        FAIL() << "expected an unknown member";
    } catch (const NerioErrorUnknownMember& error) {
        EXPECT_EQ(error.getData(), "{name:\"instId\"}");
    }
    EXPECT_THROW(object.requireMember(makeEncodedKey("b")), NerioErrorUnknownMember);
}

TEST(U64JsonReaderTest, MembersInStoredOrder)
{
    NerioU64JsonReader reader = over(kObject);
    NerioU64JsonReader::ObjectReader object = reader.openObject();
    std::string name;
    NerioValue value;
    std::vector<std::string> names;
    while (object.nextMember(name, value))
        names.push_back(name + "=" + value.toString());
    EXPECT_EQ(names, (std::vector<std::string>{"a=0x1", "name=x", "a=0x2"}));

    std::map<std::string, NerioValue> map;
    NerioU64JsonReader mapReader = over(kObject);
    mapReader.readStringValueMap(map);
    ASSERT_EQ(map.size(), 2u);
    EXPECT_EQ(map["a"].getAsNumberU64(), 2u); // the later member wins
    EXPECT_EQ(mapReader.getPos(), kObject.data() + 8);
}

TEST(U64JsonReaderTest, StringListsAndValues)
{
    NerioU64JsonWriter writer;
    writer.writeStringArray({"x", "yz"});
    std::vector<std::string> list(5, "stale");
    NerioU64JsonReader reader(writer.data(), writer.data() + writer.size());
    reader.readStringList(list);
    EXPECT_EQ(list, (std::vector<std::string>{"x", "yz"}));
    EXPECT_TRUE(reader.atEnd());

    NerioValue array;
    NerioU64JsonReader valueReader(writer.data(), writer.data() + writer.size());
    valueReader.peekValue(array);
    EXPECT_EQ(valueReader.getPos(), writer.data());
    EXPECT_EQ(array.getType(), NerioValueType::Array);
    NerioU64JsonReader inside(array);
    NerioU64JsonReader::ArrayReader elements = inside.openArray();
    EXPECT_EQ(elements.getCount(), 2u);

    EXPECT_THROW(NerioU64JsonReader(NerioValue("text")), NerioInternalError);
}

TEST(U64JsonReaderTest, ValueOfEveryType)
{
    NerioU64JsonWriter writer;
    NerioU64JsonWriter::Container array = writer.beginContainer();
    array.addElement(NerioValue());
    array.addElement(true);
    array.addElement(uint64_t(0x1000000000000000ull));
    array.addElement(int64_t(-7));
    array.addElement(2.5);
    array.addElement(std::string("text"));
    array.addElement(std::vector<uint64_t>{1, 2});
    const uint8_t raw[] = {9, 8};
    writer.writeByteArray(raw, 2);
    array.incrementCount();
    array.endArray();

    NerioU64JsonReader reader(writer.data(), writer.data() + writer.size());
    NerioU64JsonReader::ArrayReader elements = reader.openArray();
    const NerioValueType types[] = {NerioValueType::Null,         NerioValueType::Boolean, NerioValueType::NumberU64,
                                    NerioValueType::NumberS64,    NerioValueType::NumberDouble,
                                    NerioValueType::String,       NerioValueType::U64Array,
                                    NerioValueType::ByteArray};
    ASSERT_EQ(elements.getCount(), 8u);
    for (NerioValueType type : types) {
        EXPECT_EQ(reader.peekType(), type);
        NerioValue value;
        reader.readValue(value);
        EXPECT_EQ(value.getType(), type);
        NerioU64JsonWriter again;
        again.writeValue(value);
        NerioU64JsonReader back(again.data(), again.data() + again.size());
        NerioValue copy;
        back.readValue(copy);
        EXPECT_EQ(copy, value) << value.toString();
    }
}

TEST(U64JsonReaderTest, SubReaderAndSkipping)
{
    const Words words = {0xC000000000000000ull, 1ull << 61, 0xCD00000000000000ull};
    NerioU64JsonReader reader = over(words);
    EXPECT_EQ(reader.peekValueLength(), 2u);
    NerioU64JsonReader first = NerioU64JsonReader::subReader(reader);
    EXPECT_EQ(first.getEnd(), words.data() + 2);
    EXPECT_EQ(reader.getPos(), words.data());
    reader.skipValue();
    reader.readNull();
    EXPECT_TRUE(reader.atEnd());
    EXPECT_THROW(NerioU64JsonReader::subReader(reader), NerioErrorU64JsonEncodingError);
    EXPECT_THROW(reader.peekType(), NerioErrorU64JsonEncodingError);
}

Words pingRequest(uint64_t requestId, bool withId)
{
    NerioU64JsonWriter writer;
    {
        NerioU64JsonRequestWriter request(writer, "ping", 7);
        request.params.addMember("count", uint64_t(3));
        if (withId)
            request.setRequestId(requestId);
    }
    return Words(writer.data(), writer.data() + writer.size());
}

TEST(U64JsonReaderTest, RequestHeaders)
{
    const Words request = pingRequest((4ull << 32) | 2, true);
    NerioU64JsonReader reader = over(request);
    {
        NerioU64JsonReader::RequestHeader header = reader.readRequestHeader();
        EXPECT_EQ(header.getMethodName(), "ping");
        EXPECT_FALSE(header.isNotification());
        EXPECT_EQ(header.getRequestId(), (4ull << 32) | 2);
        uint64_t instId = 0;
        uint64_t count = 0;
        header.getParams().getMember(makeEncodedKey("count"), count);
        header.getParams().getMember(makeEncodedKey("instId"), instId);
        EXPECT_EQ(instId, 7u);
        EXPECT_EQ(count, 3u);
    }
    EXPECT_EQ(reader.getPos(), request.data() + request.size());

    const Words notification = pingRequest(0, false);
    NerioU64JsonReader notificationReader = over(notification);
    NerioU64JsonReader::RequestHeader header = notificationReader.readRequestHeader();
    EXPECT_TRUE(header.isNotification());
    EXPECT_THROW(header.getRequestId(), NerioInternalError);
    EXPECT_EQ(NerioU64JsonReader::RequestHeader().getMethodName(), "<invalid>");
}

TEST(U64JsonReaderTest, RequestHeaderRefusals)
{
    Words version = pingRequest(1, true);
    version[0] = (version[0] & ~0x00FF000000000000ull) | 0x0021000000000000ull;
    Words shortLength = pingRequest(1, true);
    shortLength[0] = 0xE020000000000003ull;
    Words longLength = pingRequest(1, true);
    longLength[0] = 0xE0200000000000FFull;
    Words badParams = pingRequest(1, true);
    badParams[4] = 0xA000000000000004ull;
    const auto read = [](NerioU64JsonReader& r) { r.readRequestHeader(); };
    const struct {
        Words words;
        const char* message;
    } cases[] = {
        {{0xE220000000000005ull, 0, 0, 0, 0xCD00000000000000ull}, "Expected request."},
        {version, "Unrecognised JSON-RPC version"},
        {shortLength, "Malformatted request."},
        {longLength, "Request length exceeds data length."},
        {badParams, "Expected object."},
        {{0xE020000000000004ull, 0, 0}, "Out of data."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(failureOf(c.words, read).message, c.message);
}

TEST(U64JsonReaderTest, Responses)
{
    NerioU64JsonWriter writer;
    writer.writeErrorResponse((5ull << 32) | 1, E_unknown_function_name, "x");
    NerioU64JsonReader reader(writer.data(), writer.data() + writer.size());
    NerioU64JsonReader::ResponseReader error = reader.openResponse();
    EXPECT_TRUE(error.isError());
    EXPECT_EQ(error.getErrorCode(), E_unknown_function_name);
    int32_t code = 0;
    std::string message;
    EXPECT_FALSE(error.readError(code, message));
    EXPECT_EQ(message, "x");
    EXPECT_THROW(error.getErrorData(), NerioErrorU64JsonEncodingError);
    EXPECT_THROW(error.getResult(), NerioInternalError);

    writer.clear();
    NerioU64JsonWriter::Container withData = writer.beginResponse(0);
    withData.setResponseError(E_malformatted_request, "bad", NerioValue(3));
    withData.endResponse();
    NerioU64JsonReader dataReader(writer.data(), writer.data() + writer.size());
    NerioU64JsonReader::ResponseReader withDataResponse = dataReader.openResponse();
    EXPECT_EQ(withDataResponse.getErrorCode(), -177);
    EXPECT_TRUE(withDataResponse.readError(code, message));
    NerioU64JsonReader data = withDataResponse.getErrorData();
    int64_t value = 0;
    data.readS64(value);
    EXPECT_EQ(value, 3);

    writer.clear();
    writer.beginResponse(0).endResponse();
    NerioU64JsonReader okReader(writer.data(), writer.data() + writer.size());
    NerioU64JsonReader::ResponseReader ok = okReader.openResponse();
    EXPECT_FALSE(ok.isError());
    EXPECT_THROW(ok.readError(code, message), NerioInternalError);
    EXPECT_THROW(ok.getErrorData(), NerioInternalError);
    NerioU64JsonReader result = ok.getResult();
    result.readNull();
    EXPECT_TRUE(result.atEnd());

    const auto open = [](NerioU64JsonReader& r) { r.openResponse(); };
    EXPECT_EQ(failureOf({0xE220000000000004ull, 0, 0, 0, 0}, open).message, "Malformatted response.");
    EXPECT_EQ(failureOf({0xE020000000000005ull, 0, 0, 0, 0}, open).message, "Expected response.");
    EXPECT_EQ(failureOf({0xE220000000000009ull, 0, 0, 0, 0}, open).message, "Response length exceeds data length.");
    EXPECT_EQ(failureOf({0xE221000000000005ull, 0, 0, 0, 0}, open).message, "Unrecognised JSON-RPC version");
    EXPECT_EQ(failureOf({0xE220000000000005ull, 0, 0, 0}, open).message, "Out of data.");
}

TEST(U64JsonMessageWordsTest, FixedWords)
{
    const Words request = pingRequest((4ull << 32) | 2, true);
    EXPECT_EQ(nerioMessageGetInstId(request.data(), request.data() + request.size()), 7u);
    EXPECT_EQ(nerioMessageGetInstId(request.data(), request.data() + 2), 0u);
    EXPECT_EQ(nerioMessageInstanceId(request.data()), 7u);
    EXPECT_EQ(nerioMessageGetRequestId(request.data()), (4ull << 32) | 2);
    EXPECT_TRUE(nerioIsRequestHeader(request[0]));
    EXPECT_FALSE(nerioIsResponseHeader(request[0]));
    EXPECT_TRUE(nerioIsResponseHeader(0xE220000000000005ull));
    const Words notMessage = {0xB000000000000002ull, 0, 0};
    EXPECT_EQ(nerioMessageGetInstId(notMessage.data(), notMessage.data() + 3), 0u);
    try {
        nerioMessageInstanceId(notMessage.data());
        FAIL() << "expected an error";
    } catch (const NerioErrorException& error) {
        EXPECT_EQ(error.getErrorCode(), E_u64json_encoding_error);
        EXPECT_STREQ(error.getClassName(), "NerioErrorException");
    }
    EXPECT_THROW(nerioMessageGetRequestId(notMessage.data()), NerioErrorException);
}

} // namespace
