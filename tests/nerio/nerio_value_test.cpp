#include "nerio/codec/nerio_value.h"
#include "nerio/support/nerio_error_type_mismatch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace nerio::r0main;

namespace {

NerioValue u64(uint64_t v)
{
    NerioValue value;
    value.setU64(v);
    return value;
}

NerioValue s64(int64_t v)
{
    NerioValue value;
    value.setS64(v);
    return value;
}

NerioValue real(double v)
{
    NerioValue value;
    value.setDouble(v);
    return value;
}

NerioValue boolean(bool v)
{
    NerioValue value;
    value.setBool(v);
    return value;
}

NerioValue bytes(std::vector<uint8_t> v)
{
    NerioValue value;
    value.setByteArray(v);
    return value;
}

NerioValue words(std::vector<uint64_t> v)
{
    NerioValue value;
    value.setU64Array(v);
    return value;
}

NerioValue container(std::vector<uint64_t> v)
{
    NerioValue value;
    value.setU64JsonDataForObjectOrArray(v.data(), v.size());
    return value;
}

const std::vector<uint64_t> kEmptyObject = {0xB000000000000002ull, 0};
const std::vector<uint64_t> kEmptyArray = {0xA000000000000002ull, 0};

std::string refusalOf(const std::function<void()>& conversion)
{
    try {
        conversion();
    } catch (const NerioErrorTypeMismatch& error) {
        EXPECT_EQ(error.getErrorCode(), E_type_mismatch);
        EXPECT_EQ(error.getData(), "");
        return error.getMessage();
    }
    return "(accepted)";
}

TEST(NerioValueTest, StrictConversionRefusals)
{
    const NerioValue text("7");
    const NerioValue null;
    const struct {
        std::function<void()> conversion;
        const char* message;
    } cases[] = {
        {[] { u64(2).getAsBool(); }, "Not implicitly converting non-0/1 integer to bool."},
        {[] { s64(-1).getAsBool(); }, "Not implicitly converting non-0/1 integer to bool."},
        {[&] { text.getAsBool(); }, "Not implicitly converting String to bool."},
        {[] { real(1.0).getAsBool(); }, "Not implicitly converting NumberDouble to bool."},
        {[] { s64(-1).getAsNumberU64(); }, "Not implicitly converting negative integer to NumberU64."},
        {[&] { text.getAsNumberU64(); }, "Not implicitly converting String to NumberU64."},
        {[] { real(1.0).getAsNumberU64(); }, "Not implicitly converting NumberDouble to NumberU64."},
        {[] { u64(0x8000000000000000ull).getAsNumberS64(); },
         "Not implicitly converting high positive integer to NumberS64."},
        {[] { real(1.0).getAsNumberS64(); }, "Not implicitly converting NumberDouble to NumberS64."},
        {[&] { text.getAsNumberDouble(); }, "Not implicitly converting String to NumberDouble."},
        {[&] { null.getAsString(); }, "Not implicitly converting Null to String."},
        {[] { u64(1).getAsString(); }, "Not implicitly converting NumberU64 to String."},
        {[] { bytes(std::vector<uint8_t>(12, 1)).getAsU64Array(); },
         "Not implicitly converting ByteArray which is not a multiple of 8 to U64Array."},
        {[&] { text.getAsU64Array(); }, "Not implicitly converting String to U64Array."},
        {[] { container(kEmptyObject).getAsByteArray(); }, "Not implicitly converting Object to ByteArray."},
        {[&] {
             size_t count = 0;
             text.getU64JsonDataForObjectOrArray(count);
         },
         "getU64JsonDataForObjectOrArray() may only be called for Object, Array or Message."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(refusalOf(c.conversion), c.message);
}

TEST(NerioValueTest, StrictConversionsThatAccept)
{
    EXPECT_TRUE(s64(1).getAsBool());
    EXPECT_FALSE(u64(0).getAsBool());
    EXPECT_TRUE(boolean(true).getAsBool());
    EXPECT_EQ(boolean(true).getAsNumberU64(), 1u);
    EXPECT_EQ(s64(5).getAsNumberU64(), 5u);
    EXPECT_EQ(u64(0x7FFFFFFFFFFFFFFFull).getAsNumberS64(), INT64_MAX);
    EXPECT_EQ(s64(-3).getAsNumberS64(), -3);
    EXPECT_EQ(u64(0xFFFFFFFFFFFFFFFFull).getAsNumberDouble(), 18446744073709551616.0);
    EXPECT_EQ(s64(-2).getAsNumberDouble(), -2.0);
    EXPECT_EQ(real(2.5).getAsNumberDouble(), 2.5);
    EXPECT_EQ(NerioValue("abc").getAsString(), "abc");
    EXPECT_EQ(bytes(std::vector<uint8_t>(16, 1)).getAsU64Array(),
              (std::vector<uint64_t>{0x0101010101010101ull, 0x0101010101010101ull}));
    EXPECT_EQ(words({0x0102}).getAsByteArray(), (std::vector<uint8_t>{2, 1, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(words({0x0102}).getAsByteArray(1), (std::vector<uint8_t>{2}));
    EXPECT_EQ(NerioValue(-1).getType(), NerioValueType::NumberS64);
    EXPECT_EQ(NerioValue(-1).getAsNumberS64(), -1);
}

TEST(NerioValueTest, LenientTextForms)
{
    EXPECT_EQ(s64(-255).toString(), "-0xff");
    EXPECT_EQ(s64(INT64_MIN).toString(), "-0x8000000000000000");
    EXPECT_EQ(u64(255).toString(), "0xff");
    EXPECT_EQ(bytes({0x0A, 0xFF}).toString(), "0A FF");
    EXPECT_EQ(words({1}).toString(), "0000000000000001");
    EXPECT_EQ(NerioValue().toString(), "null");
    EXPECT_EQ(boolean(false).toString(), "false");
    EXPECT_EQ(real(0.5).toString(), "0.5");
    EXPECT_EQ(NerioValue("text").toString(), "text");
    EXPECT_EQ(container({0xB000000000000004ull, 1, 0x20644974736e6906ull, 12}).toString(), "{instId:12 /*0xcu*/}");
    EXPECT_EQ(container(kEmptyArray).toString(), "[]");
}

TEST(NerioValueTest, ToBool)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        NerioValue value;
        bool fallback;
        bool expected;
    } cases[] = {
        {NerioValue(), true, false},
        {u64(2), false, true},
        {real(-0.0), true, false},
        {real(nan), false, true},
        {NerioValue("maybe"), true, true},
        {NerioValue("maybe"), false, false},
        {NerioValue("off"), true, true}, // not a word of parseBool
        {NerioValue("no"), true, false},
        {bytes({}), true, false},
        {words({0}), false, true},
        {container(kEmptyObject), true, false},
        {container({0xB000000000000004ull, 1, 0x2000000000000000ull, 1}), false, true},
        {container({0xE120000000000003ull, 0, 0}), true, false},
        {container({0xE220000000000004ull, 0, 0, 0}), true, false},
        {container({0xE220000000000005ull, 0, 0, 0, 0xCD00000000000000ull}), false, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.value.toBool(c.fallback), c.expected) << c.value.toString();
}

TEST(NerioValueTest, EmptinessJudgesStringsByLength)
{
    EXPECT_TRUE(NerioValue("").isFalseOrEmpty());
    EXPECT_FALSE(NerioValue("false").isFalseOrEmpty());
    EXPECT_TRUE(NerioValue("false").isTrueOrNonEmpty());
    EXPECT_TRUE(u64(0).isFalseOrEmpty());
    EXPECT_TRUE(container(kEmptyArray).isFalseOrEmpty());
    EXPECT_FALSE(u64(3).isFalseOrEmpty());
}

TEST(NerioValueTest, GetAsU64)
{
    const uint64_t fallback = 0xDEADull;
    const struct {
        NerioValue value;
        uint64_t expected;
    } cases[] = {
        {NerioValue(), 0},
        {boolean(true), 1},
        {s64(-1), 0xFFFFFFFFFFFFFFFFull},
        {real(2.5), 3},
        {real(-0.4), 0},
        {real(-1.0), fallback},
        {real(1.9e19), fallback},
        {real(std::numeric_limits<double>::quiet_NaN()), fallback},
        {NerioValue(" 0x10 "), 16},
        {NerioValue("010"), 8},
        {NerioValue("1e3"), 1000},
        {NerioValue("2.5"), 3},
        {NerioValue("0x1p3"), 8},
        {NerioValue("12abc"), fallback},
        {NerioValue(""), fallback},
        {NerioValue("99999999999999999999"), fallback},
        {bytes({1, 2}), 0x0201},
        {bytes({}), 0},
        {bytes(std::vector<uint8_t>(9, 1)), fallback},
        {words({7}), 7},
        {words({1, 2}), fallback},
        {container(kEmptyObject), fallback},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.value.getAsU64(fallback), c.expected) << c.value.getTypeName() << " " << c.value.toString();
}

TEST(NerioValueTest, Equality)
{
    EXPECT_EQ(NerioValue(), NerioValue());
    EXPECT_EQ(u64(5), u64(5));
    EXPECT_NE(u64(5), s64(5));
    EXPECT_EQ(real(std::nan("")), real(1.0)); // neither is less or greater
    EXPECT_NE(real(1.0), real(2.0));
    EXPECT_EQ(NerioValue("a"), NerioValue(std::string("a")));
    EXPECT_NE(NerioValue("a"), NerioValue("ab"));
    EXPECT_EQ(container(kEmptyObject), container(kEmptyObject));
    EXPECT_NE(container(kEmptyObject), container(kEmptyArray));
}

TEST(NerioValueTest, RawViews)
{
    EXPECT_EQ(boolean(true).getRawBytes(), (std::vector<uint8_t>{1}));
    EXPECT_EQ(u64(0x0102).getRawBytes(), (std::vector<uint8_t>{2, 1, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(u64(0x0102).getRawBytes(1), (std::vector<uint8_t>{2}));
    EXPECT_EQ(NerioValue("abc").getRawWords(), (std::vector<uint64_t>{0x636261}));
    EXPECT_EQ(bytes({1, 2, 3, 4, 5, 6, 7, 8, 9}).getRawWords(),
              (std::vector<uint64_t>{0x0807060504030201ull, 9}));
    EXPECT_TRUE(container(kEmptyObject).getRawWords().empty());
    EXPECT_TRUE(NerioValue().getRawBytes().empty());
}

TEST(NerioValueTest, ContainerWords)
{
    NerioValue value = u64(3);
    value.setU64JsonDataForObjectOrArray(nullptr, 0);
    EXPECT_EQ(value, u64(3));

    const uint64_t null = 0xCD00000000000000ull;
    EXPECT_EQ(refusalOf([&] { value.setU64JsonDataForObjectOrArray(&null, 1); }),
              "setU64JsonDataForObjectOrArray() may only be called for Object, Array or Message.");

    EXPECT_EQ(container(kEmptyArray).getType(), NerioValueType::Array);
    EXPECT_EQ(container(kEmptyObject).getType(), NerioValueType::Object);
    const NerioValue message = container({0xE120000000000003ull, 0, 0});
    EXPECT_EQ(message.getType(), NerioValueType::Message);
    size_t count = 0;
    const uint64_t* data = message.getU64JsonDataForObjectOrArray(count);
    ASSERT_EQ(count, 3u);
    EXPECT_EQ(data[0], 0xE120000000000003ull);
}

} // namespace
