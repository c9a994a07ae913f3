#include "host/parse_integer.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(ParseIntegerTest, Table)
{
    struct Case {
        const char* text;
        int base;
        int64_t value;
        size_t endOffset; // characters consumed
    };
    const Case cases[] = {
        {"0x1F", 0, 31, 4},
        {"0b101", 0, 5, 5},
        {"017", 0, 15, 3},
        {"-12", 0, -12, 3},
        {"4k", 0, 4096, 2},
        {"2M", 0, 2097152, 2},
        {"1G", 0, 1073741824, 2},
        {"1t", 0, int64_t(1) << 40, 2},
        {"3P", 0, int64_t(3) << 50, 2},
        {"10q", 0, 10, 2},
        {"0x10k", 0, 16, 4},       // no suffix outside base 10
        {"08", 0, 0, 1},           // octal stops at 8
        {"  +7", 0, 7, 4},
        {"\t-0x10", 0, -16, 6},
        {"0", 0, 0, 1},
        {"", 0, 0, 0},
        {"-", 0, 0, 1},            // no digits: end after the sign
        {"0x", 0, 0, 2},           // ... and after the prefix
        {"kk", 0, 0, 0},           // a suffix needs a digit
        {"ff", 16, 255, 2},
        {"0XfF", 16, 255, 4},
        {"0b11", 2, 3, 4},
        {"12", 2, 1, 1},
        {"zz", 36, 35 * 36 + 35, 2},
        {"18446744073709551615", 10, -1, 20},  // wraps
        {"18446744073709551616", 10, 0, 20},
        {"9223372036854775807", 0, INT64_MAX, 19},
        {"16p", 0, int64_t(uint64_t(16) << 50), 3},
        {"16384p", 0, 0, 6},       // the shift wraps
        // Other bases: only 0-9 and letters are digits, whatever the base.
        {"0001", 1, 0, 3},
        {"1", 1, 0, 0},
        {"zZ!", 36, 35 * 36 + 35, 2},
        {"z-", 37, 35, 1},
        {"10 ", 37, 37, 2},
        {"zz", 99, 35 * 99 + 35, 2},
        {"1z", 100, 135, 2},
        {"9.9", 100, 9, 1},
        {"az", 1000, 10 * 1000 + 35, 2},
        {"12", 1000, 1002, 2},
        {"-12", 1000, -1002, 3},
        {"12", -1, 0, 0},          // no digit in a negative base
        {"-0x12", -16, 0, 1},      // nor a prefix
        {"7", -1000, 0, 0},
    };
    for (const Case& c : cases) {
        const char* end = nullptr;
        EXPECT_EQ(ke::parseInteger(c.text, &end, c.base), c.value) << '"' << c.text << '"';
        EXPECT_EQ(size_t(end - c.text), c.endOffset) << '"' << c.text << '"';
    }
    EXPECT_EQ(ke::parseInteger("123"), 123);
}

} // namespace
