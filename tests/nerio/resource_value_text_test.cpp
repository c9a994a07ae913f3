// Resource values typed as text, value widths and masks, and the error list
// of a read result.
#include "nerio/records/resource_info.h"
#include "nerio/records/resource_read_result.h"
#include "nerio/records/resource_value_text.h"
#include "nerio/support/nerio_number_text.h"
#include "nerio/support/nerio_number_utils.h"

#include <gtest/gtest.h>

#include <cstring>

namespace nerio {
namespace r0main {
namespace {

constexpr uint64_t kAll = 0xFFFFFFFFFFFFFFFFull;

TEST(NumberText, ParsesSignsBasesSuffixesAndAnySize)
{
    const struct {
        const char* text;
        bool rejectNegative;
        NerioErrorCode code;
        std::vector<uint64_t> words;
    } cases[] = {
        {"10k", true, E_ok, {10240}},
        {"2M", true, E_ok, {2097152}},
        {"1g", true, E_ok, {1ull << 30}},
        {"3P", true, E_ok, {3ull << 50}},
        {"0x10k", true, E_invalid_numeric_value, {}},
        {"012", true, E_ok, {10}},
        {"08", true, E_invalid_numeric_value, {}},
        {"0", true, E_ok, {0}},
        {"0b101", true, E_ok, {5}},
        {"0XfF", true, E_ok, {255}},
        {" \t+42 \n", true, E_ok, {42}},
        {"-1", false, E_ok, {kAll}},
        {"-1", true, E_invalid_numeric_value, {}},
        {"-0x80000000", false, E_ok, {0xFFFFFFFF80000000ull}},
        {"-0x8000000000000000", false, E_ok, {0x8000000000000000ull, kAll}},
        // A magnitude with its top bit set needs a word for the sign.
        {"-0xFFFFFFFFFFFFFFFF", false, E_ok, {1, kAll}},
        {"-0", false, E_ok, {0}},
        {"0xFFFFFFFFFFFFFFFF", true, E_ok, {kAll}},
        {"0x123456789ABCDEF0123", true, E_ok, {0x456789ABCDEF0123ull, 0x123}},
        {"16384p", true, E_ok, {0, 1}},
        // No digits, no number: nothing may be written as 0.
        {"", true, E_invalid_numeric_value, {}},
        {"   ", true, E_invalid_numeric_value, {}},
        {"0x", true, E_invalid_numeric_value, {}},
        {"-", false, E_invalid_numeric_value, {}},
        {"k", true, E_invalid_numeric_value, {}},
        {"12 3", true, E_invalid_numeric_value, {}},
        {"12kk", true, E_invalid_numeric_value, {}},
    };
    for (const auto& c : cases) {
        std::vector<uint64_t> words = {77, 77, 77};
        EXPECT_EQ(parseNumberText(c.text, words, c.rejectNegative), c.code) << '"' << c.text << '"';
        if (c.code == E_ok)
            EXPECT_EQ(words, c.words) << '"' << c.text << '"';
        else
            EXPECT_EQ(words, (std::vector<uint64_t>{77, 77, 77})) << '"' << c.text << '"';
    }
}

ResourceInfo resource(const char* type, uint64_t bitWidth)
{
    ResourceInfo r;
    r.name = "R0";
    r.type = type;
    r.bitWidth = bitWidth;
    return r;
}

uint64_t bitsOf(double d)
{
    uint64_t bits;
    std::memcpy(&bits, &d, sizeof(bits));
    return bits;
}

TEST(ResourceValueText, ByEnumTypeAndNumber)
{
    ResourceInfo modes = resource("", 8);
    EnumElementInfo idle;
    idle.value.setU64(3);
    idle.symbol = "IDLE";
    EnumElementInfo fast;
    fast.value.setString("fast");
    fast.symbol = "FAST";
    modes.enums = {idle, fast};
    NerioValue words;
    words.setU64Array(std::vector<uint64_t>{3});
    const struct {
        ResourceInfo resource;
        const char* text;
        NerioErrorCode code;
        NerioValue value;
    } cases[] = {
        {modes, "IDLE", E_ok, words},
        {modes, "FAST", E_ok, NerioValue("fast")},
        {modes, "idle", E_invalid_numeric_value, NerioValue()},
        {resource("string", 0), "12", E_ok, NerioValue("12")},
        {resource("", 32), "-1", E_invalid_numeric_value, NerioValue()},
        {resource("numeric", 32), "", E_invalid_numeric_value, NerioValue()},
        {resource("numericFp", 64), "1.5x", E_invalid_numeric_value, NerioValue()},
        {resource("numericFp", 64), "", E_invalid_numeric_value, NerioValue()},
    };
    for (const auto& c : cases) {
        std::pair<std::string, NerioValue> named;
        EXPECT_EQ(parseResourceValueText(c.text, c.resource, named), c.code) << c.text;
        EXPECT_EQ(named.first, "R0");
        EXPECT_EQ(named.second, c.value) << c.text;
    }

    std::pair<std::string, NerioValue> named;
    ASSERT_EQ(parseResourceValueText("-2", resource("numericSigned", 16), named), E_ok);
    EXPECT_EQ(named.second.getAsU64Array(), (std::vector<uint64_t>{0xFFFFFFFFFFFFFFFEull}));
    ASSERT_EQ(parseResourceValueText(" 2.5", resource("numericFp", 64), named), E_ok);
    EXPECT_EQ(named.second.getAsU64Array(), (std::vector<uint64_t>{bitsOf(2.5)}));
    ASSERT_EQ(parseResourceValueText("0x1_", resource("", 8), named), E_invalid_numeric_value);
}

TEST(ResourceValueWidth, MasksWordsAndBitMasks)
{
    const struct {
        const char* type;
        uint64_t bitWidth;
        uint64_t value;
        uint64_t masked;
    } masks[] = {
        {"", 8, 0x1FF, 0xFF},
        {"", 0, 0x1FF, 0},
        {"", 64, kAll, kAll},
        {"", 100, kAll, kAll},
        {"numericSigned", 12, 0xFFF, kAll},
        {"numericSigned", 12, 0x17FF, 0x7FF},
        {"numericSigned", 1, 1, kAll},
        {"numericSigned", 63, 1ull << 62, 0xC000000000000000ull},
    };
    for (const auto& m : masks)
        EXPECT_EQ(resource(m.type, m.bitWidth).maskValue(m.value), m.masked) << m.type << m.bitWidth;

    EXPECT_EQ(resource("", 0).wordCount(), 0u);
    EXPECT_EQ(resource("", 64).wordCount(), 1u);
    EXPECT_EQ(resource("", 65).wordCount(), 2u);
    EXPECT_EQ(resource("", kAll).wordCount(), kAll / 64 + 1);

    std::vector<uint64_t> words = {kAll, kAll, kAll};
    resource("", 72).fitWords(words);
    EXPECT_EQ(words, (std::vector<uint64_t>{kAll, 0xFF}));
    words = {kAll};
    resource("", 128).fitWords(words);
    EXPECT_EQ(words, (std::vector<uint64_t>{kAll, 0}));

    EXPECT_EQ(makeBitMask(4, 4), 0xF0u);
    EXPECT_EQ(makeBitMask(0, 3), 0u);
    EXPECT_EQ(makeBitMask(64, 0), kAll);
    EXPECT_EQ(makeBitMask(200, 8), kAll << 8);
    EXPECT_EQ(makeBitMask(8, 60), 0xF000000000000000ull);
    EXPECT_EQ(makeBitMask(8, 64), 0u);
    EXPECT_EQ(makeBitMask(kAll, kAll), 0u);
}

TEST(ResourceReadResultErrors, FirstPairOfTheIdCounts)
{
    ResourceReadResult result;
    result.error = {5, E_error_reading_resource, 7, 0xFFFFFFFF00000000ull | E_approximation, 5, E_internal_error, 9};
    EXPECT_EQ(result.getErrorCode(5), static_cast<uint32_t>(E_error_reading_resource));
    EXPECT_EQ(result.getErrorText(5), "E_error_reading_resource");
    EXPECT_EQ(result.getErrorCode(7), static_cast<uint32_t>(E_approximation));
    // An id in the code's place and an unpaired last word are no pairs.
    EXPECT_EQ(result.getErrorCode(0xE139), 0u);
    EXPECT_EQ(result.getErrorCode(9), 0u);
    EXPECT_EQ(result.getErrorText(9), "");
}

} // namespace
} // namespace r0main
} // namespace nerio
