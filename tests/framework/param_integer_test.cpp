#include "framework/param_integer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace {

TEST(ParamIntegerTest, ReadsTheCLibrarysBaseZeroForm)
{
    struct Case {
        const char* text;
        bool negative;
        bool overflow;
        uint64_t magnitude;
        bool anyDigit;
        size_t endOffset; // characters consumed
    };
    const uint64_t all = UINT64_MAX;
    const Case cases[] = {
        {"42", false, false, 42, true, 2},
        {" \t-12x", true, false, 12, true, 5},
        {"+0x1F", false, false, 31, true, 5},
        {"0XfF", false, false, 255, true, 4},
        {"017", false, false, 15, true, 3},
        {"08", false, false, 0, true, 1},       // octal stops at 8
        {"0x", false, false, 0, true, 1},       // no hex digit: the 0 alone
        {"0xg", false, false, 0, true, 1},
        {"0b101", false, false, 0, true, 1},    // no binary prefix
        {"4k", false, false, 4, true, 1},       // no size suffix
        {"10M", false, false, 10, true, 2},
        {"", false, false, 0, false, 0},
        {"-", true, false, 0, false, 0},
        {"--5", true, false, 0, false, 0},
        {"abc", false, false, 0, false, 0},
        {"18446744073709551615", false, false, all, true, 20},
        {"18446744073709551616", false, true, all, true, 20},
        {"99999999999999999999", false, true, all, true, 20},
        {"0xFFFFFFFFFFFFFFFF", false, false, all, true, 18},
        {"0x10000000000000000", false, true, all, true, 19},
        {"01777777777777777777777", false, false, all, true, 23},
        {"02000000000000000000000", false, true, all, true, 23},
        {"0000000000000000000000000001", false, false, 1, true, 28},
        {"-9223372036854775808", true, false, uint64_t(1) << 63, true, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const ke::ParamInteger r = ke::readParamInteger(c.text);
        EXPECT_EQ(r.negative, c.negative);
        EXPECT_EQ(r.overflow, c.overflow);
        EXPECT_EQ(r.magnitude, c.magnitude);
        EXPECT_EQ(r.anyDigit, c.anyDigit);
        EXPECT_EQ(size_t(r.end - c.text), c.endOffset);
    }
}

} // namespace
