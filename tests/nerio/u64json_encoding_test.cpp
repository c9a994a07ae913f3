/*
 * Checks how a U64JSON value is recognised from its first word: how many words it takes, which
 * type it has, and which error a bad header raises. The second half checks member names packed
 * into such words, where a name is itself a short string value. Both parts share one layout: the
 * low byte of a short string is its byte count, up to seven characters follow, and the top byte
 * must stay in the range that marks a string. Keys built at compile time and at run time must
 * therefore give the same words as the reader expects.
 */
#include "nerio/codec/nerio_u64json_encoded_key.h"
#include "nerio/codec/u64json_encoding.h"
#include "nerio/codec/well_known_keys.h"
#include "nerio/support/nerio_error_u64json_encoding_error.h"
#include "nerio/support/nerio_internal_error.h"

#include <gtest/gtest.h>

using namespace nerio::r0main;

namespace {

// One header word with the length in words, header included, and the type it must give.
struct HeaderCase {
    uint64_t header;
    uint64_t length;
    NerioValueType type;
};

TEST(U64JsonEncodingTest, LengthAndTypeOfEveryLayout)
{
    // A short string of n bytes takes n / 8 + 1 words, since its count byte shares the first word:
    // 7 bytes fit in one, 8 need two, 255 need 32. The 0xCB and 0xCC forms keep a separate header
    // word, so 13 bytes take 1 + 2 words and 256 bytes take 1 + 32. For 0x80 the low bits count
    // the elements after the header, while for arrays, objects and messages they give the whole
    // length.
    const HeaderCase cases[] = {
        {0x0FFFFFFFFFFFFFFFull, 1, NerioValueType::NumberU64},
        {0xF000000000000000ull, 1, NerioValueType::NumberU64},
        {0x1FFFFFFFFFFFFFFBull, 1, NerioValueType::NumberS64}, // -5
        {0x2000000000000000ull, 1, NerioValueType::String},    // ""
        {0x2000000063626103ull, 1, NerioValueType::String}, // "abc"
        {0x20644974736e6906ull, 1, NerioValueType::String},    // "instId"
        {0x7800000000000007ull, 1, NerioValueType::String},    // seven bytes ending in 'x'
        {0x2000000000000008ull, 2, NerioValueType::String},    // eight bytes
        {0x20000000000000FFull, 32, NerioValueType::String},   // 255 bytes
        {0x8000000000000000ull, 1, NerioValueType::U64Array},
        {0x8000000000000003ull, 4, NerioValueType::U64Array},
        {0xA000000000000002ull, 2, NerioValueType::Array},
        {0xB000000000000002ull, 2, NerioValueType::Object},
        {0xC000000000000000ull, 2, NerioValueType::NumberU64},
        {0xC100000000000000ull, 2, NerioValueType::NumberS64},
        {0xCA00000000000000ull, 2, NerioValueType::NumberDouble},
        {0xCB00000000000000ull, 1, NerioValueType::ByteArray},
        {0xCB0000000000000Dull, 3, NerioValueType::ByteArray}, // 13 bytes
        {0xCC00000000000007ull, 2, NerioValueType::String},
        {0xCC00000000000100ull, 33, NerioValueType::String},   // 256 bytes
        {0xCD00000000000000ull, 1, NerioValueType::Null},
        {0xCE00000000000000ull, 1, NerioValueType::Boolean},
        {0xCF00000000000000ull, 1, NerioValueType::Boolean},
        {0xE020000000000008ull, 8, NerioValueType::Message},
        {0xE120000000000008ull, 8, NerioValueType::Message},
        {0xE220000000000005ull, 5, NerioValueType::Message},
        {0xE3000000000000AAull, 0xAA, NerioValueType::Message},
    };
    for (const HeaderCase& c : cases) {
        // Only the address of this single word is passed, so the length has to come from the
        // header alone; reading a following word would leave the object.
        EXPECT_EQ(u64JsonValueLength(&c.header), c.length) << std::hex << c.header;
        EXPECT_EQ(u64JsonValueType(c.header), c.type) << std::hex << c.header;
    }
    EXPECT_EQ(u64JsonValueTypeName(0xCB00000000000000ull), "ByteArray");
}

// A header can have a usable length and still no valid type, so code that only steps over values
// accepts words that code asking for the type refuses. The error names MSB4 when the top four bits
// have no type, and MSB8 when they do but the next four do not fit.
TEST(U64JsonEncodingTest, LengthRuleSkipsWhatTheTypeRuleRejects)
{
    const struct {
        uint64_t header;
        uint64_t length;
        const char* typeError;
    } cases[] = {
        {0xB100000000000004ull, 4, "Invalid MSB8 in uint64_t 0xB100000000000004."},
        {0xA100000000000002ull, 2, "Invalid MSB8 in uint64_t 0xA100000000000002."},
        {0x8100000000000002ull, 3, "Invalid MSB8 in uint64_t 0x8100000000000002."},
        {0x9000000000000010ull, 3, "Invalid MSB4 in uint64_t 0x9000000000000010."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(u64JsonValueLength(&c.header), c.length);
        try {
            u64JsonValueType(c.header);
            // Reached only if nothing was thrown; without it, a missing error would pass
            // unnoticed.
            ADD_FAILURE() << "no error for " << std::hex << c.header;
        } catch (const NerioErrorU64JsonEncodingError& error) {
            EXPECT_EQ(error.getMessage(), c.typeError);
            EXPECT_EQ(error.getErrorCode(), E_u64json_encoding_error);
        }
    }
}

// For these headers neither rule gives an answer, so a reader cannot even step over the value and
// both functions throw.
TEST(U64JsonEncodingTest, HeadersWithoutLength)
{
    const struct {
        uint64_t header;
        const char* message;
    } cases[] = {
        {0xC9FFFFFFFFFFFFFFull, "Invalid MSB8 in uint64_t 0xC9FFFFFFFFFFFFFF."},
        {0xC200000000000000ull, "Invalid MSB8 in uint64_t 0xC200000000000000."},
        {0xD000000000000001ull, "Invalid MSB4 in uint64_t 0xD000000000000001."},
    };
    for (const auto& c : cases) {
        try {
            u64JsonValueLength(&c.header);
            ADD_FAILURE() << "no error for " << std::hex << c.header;
        } catch (const NerioErrorU64JsonEncodingError& error) {
            EXPECT_EQ(error.getMessage(), c.message);
        }
        EXPECT_THROW(u64JsonValueType(c.header), NerioErrorU64JsonEncodingError);
    }
}

TEST(U64JsonEncodingTest, TypeNames)
{
    const char* const names[] = {"Null",   "Boolean",   "NumberU64", "NumberS64", "NumberDouble", "String",
                                 "ByteArray", "U64Array", "Array",     "Object",    "Message"};
    // The names are listed in the order of the enumerators, so inserting or moving one in
    // NerioValueType breaks this test. Values just outside, 11 and -1, must give the fallback text
    // instead of reading beyond a table.
    for (int i = 0; i < 11; ++i)
        EXPECT_STREQ(nerioValueTypeName(static_cast<NerioValueType>(i)), names[i]);
    EXPECT_STREQ(nerioValueTypeName(static_cast<NerioValueType>(11)), "(invalid type)");
    EXPECT_STREQ(nerioValueTypeName(static_cast<NerioValueType>(-1)), "(invalid type)");
}

TEST(U64JsonEncodedKeyTest, WordsOfKnownNames)
{
    const NerioU64JsonEncodedKey instId = makeEncodedKey("instId");
    EXPECT_EQ(instId.count, 1u);
    // Read from the low end: the count 06, the six letters 69 6e 73 74 49 64, then 0x20 as filler.
    // The filler keeps the top byte in the string range when fewer than seven letters are there.
    EXPECT_EQ(instId.words[0], 0x20644974736e6906ull);
    EXPECT_EQ(makeEncodedKey("__u8a").words[0], 0x20006138755f5f05ull);
    EXPECT_EQ(makeEncodedKey("name").words[0], 0x200000656d616e04ull);

    const NerioU64JsonEncodedKey list = makeEncodedKey("resourceList");
    EXPECT_EQ(list.count, 2u);
    // With 12 letters, the first word holds the count 0x0c and "resourc", so its top byte is the
    // letter 'c' and no filler is needed. The second word holds "eList", and the unused third word
    // must be zero.
    EXPECT_EQ(list.words[0], 0x6372756f7365720cull);
    EXPECT_EQ(list.words[1], 0x7473694c65ull);
    EXPECT_EQ(list.words[2], 0u);

    const NerioU64JsonEncodedKey empty = makeEncodedKey("");
    EXPECT_EQ(empty.count, 1u);
    EXPECT_EQ(empty.words[0], 0x2000000000000000ull);
}

TEST(U64JsonEncodedKeyTest, RoundTripsUpTo23Bytes)
{
    for (const char* name : {"", "a", "instId", "rscIdx7", "parentRscId", "abcdefghijklmnopqrstuvw"}) {
        const NerioU64JsonEncodedKey key = makeEncodedKey(name);
        EXPECT_EQ(key.toString(), name);
        // Seven letters fit beside the count byte and eight in each further word, so "rscIdx7"
        // takes one word, "parentRscId" two, and the 23-letter name fills all three.
        EXPECT_EQ(key.count, std::string(name).size() / 8 + 1);
    }
    EXPECT_EQ(makeEncodedKey("abc"), makeEncodedKey("abc"));
    EXPECT_NE(makeEncodedKey("abc"), makeEncodedKey("abd"));
}

// Names known when the program is built take the same words as those made at run time.
TEST(U64JsonEncodedKeyTest, BuildTimeKeysEqualRunTimeKeys)
{
    // The static_assert also proves that the key can be computed as a constant expression; a
    // change that prevents this stops the build.
    static_assert(encodedKey("instId").words[0] == 0x20644974736e6906ull, "instId");
    static_assert(kFieldsKey.words[0] == 0x2073646c65696606ull && kFieldsKey.count == 1, "fields");
    EXPECT_EQ(encodedKey(""), makeEncodedKey(""));
    EXPECT_EQ(encodedKey("sInstId"), makeEncodedKey("sInstId"));
    // Eight letters are the first length that spills over: 'F' lands in the top byte of the first
    // word and 'G' alone in the second.
    EXPECT_EQ(encodedKey("@ABCDEFG"), makeEncodedKey("@ABCDEFG"));
    EXPECT_EQ(encodedKey("resourceList"), makeEncodedKey("resourceList"));
    EXPECT_EQ(encodedKey("abcdefghijklmnop"), makeEncodedKey("abcdefghijklmnop"));
    EXPECT_EQ(encodedKey("abcdefghijklmnopqrstuvw"), makeEncodedKey("abcdefghijklmnopqrstuvw"));
    EXPECT_EQ(kEventStreamInfosKey.toString(), "eventStreamInfos");
    EXPECT_EQ(kInstIdFieldKey.toString(), "INST_ID");
}

TEST(U64JsonEncodedKeyTest, NamesWithoutShortFormAreRefused)
{
    // 24 bytes do not fit; a seventh byte outside 0x20-0x7F would make the
    // first word read as another type.
    EXPECT_THROW(makeEncodedKey("abcdefghijklmnopqrstuvwx"), NerioInternalError);
    EXPECT_THROW(makeEncodedKey("abcdef\xC3\xA9"), NerioInternalError);
    // The tab, 0x09, would be the top byte here, and a word starting with the digit 0 reads as an
    // unsigned number.
    EXPECT_THROW(makeEncodedKey("abcdef\t"), NerioInternalError);
}

} // namespace
