#include "framework/text/number_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::size_t npos = std::string::npos;
const std::uint64_t kMax = ~std::uint64_t(0);

TEST(NextToken, FindsTheTokenAndWhatFollows) {
    struct Case {
        std::string text;
        std::size_t start, end;
        ke::TextToken want;
    };
    const std::vector<Case> cases = {
        {"", 0, npos, {npos, 0, npos, false}},
        {"   ", 0, npos, {0, 0, npos, false}},
        {"   ", 1, 3, {1, 0, 3, false}},
        {"abc", 2, 2, {2, 0, 2, false}},
        {" 42 ", 0, npos, {1, 2, npos, true}},
        {"42 x", 0, npos, {0, 2, 3, true}},
        {"42 x", 0, 3, {0, 2, 3, true}},
        {"a\tb\nc", 1, npos, {2, 1, 4, true}},
        {"5\r", 0, npos, {0, 2, npos, false}},
        {"abc", npos, npos, {npos, 0, npos, false}},
        {"abc", 1, 50, {1, 2, 50, false}},
    };
    for (const Case& c : cases) {
        const ke::TextToken t = ke::nextToken(c.text, c.start, c.end);
        SCOPED_TRACE("'" + c.text + "' from " + std::to_string(c.start));
        EXPECT_EQ(t.start, c.want.start);
        EXPECT_EQ(t.length, c.want.length);
        EXPECT_EQ(t.next, c.want.next);
        EXPECT_EQ(t.followed, c.want.followed);
    }
}

TEST(ParseNumber, ReadsCNotationWithOrWithoutTrailingText) {
    struct Case {
        std::string text;
        bool trailing;
        bool ok;
        bool overflow;
        std::uint64_t value;
        std::size_t next;
    };
    const std::string zeros64(64, '0');
    const std::string long64 = std::string(63, '0') + "7";
    const std::vector<Case> cases = {
        {"", true, false, false, 0, npos},
        {"  \t", true, false, false, 0, npos},
        {" 42 ", false, true, false, 42, npos},
        {"42 x", false, true, false, 42, 3},
        {"0x1F", false, true, false, 31, npos},
        {"0X1f", false, true, false, 31, npos},
        {"017", false, true, false, 15, npos},
        {"0", false, true, false, 0, npos},
        {"08", false, false, false, 0, 0},
        {"08", true, true, false, 0, 1},
        {"12abc", false, false, false, 0, 0},
        {"12abc", true, true, false, 12, 2},
        {" x1", true, false, false, 0, 1},
        {"18446744073709551615", false, true, false, kMax, npos},
        {"18446744073709551616", false, false, true, 0, 0},
        {"0x10000000000000000", true, false, true, 0, 0},
        {"-1", false, true, false, kMax, npos},
        {"-2", false, true, false, kMax - 1, npos},
        {"+7", false, true, false, 7, npos},
        {"1K", false, false, false, 0, 0},
        {"0b101", true, true, false, 0, 1},
        {"1_000", true, true, false, 1, 1},
        {zeros64, false, false, false, 0, 0},
        {zeros64, true, true, false, 0, npos},
        {long64, true, true, false, 0, npos},  // only 63 characters are converted
        {"5\r", false, false, false, 0, 0},
        {"5\r", true, true, false, 5, 1},
        {"1-10,", true, true, false, 1, 1},
    };
    for (const Case& c : cases) {
        const ke::NumberParse n = ke::parseNumber(c.text, 0, npos, c.trailing);
        SCOPED_TRACE("'" + c.text + "' trailing " + std::to_string(c.trailing));
        EXPECT_EQ(n.ok, c.ok);
        EXPECT_EQ(n.overflow, c.overflow);
        if (c.ok) {
            EXPECT_EQ(n.value, c.value);
        }
        EXPECT_EQ(n.next, c.next);
    }
}

TEST(ParseNumber, KeepsPositionsIntoTheWholeString) {
    const std::string text = "x = 0x20, y";
    ke::NumberParse n = ke::parseNumber(text, 3, npos);
    EXPECT_TRUE(n.ok);
    EXPECT_EQ(n.value, 32u);
    EXPECT_EQ(n.start, 4u);
    EXPECT_EQ(n.next, 8u);  // the comma
    n = ke::parseNumber(text, 3, 8, false);
    EXPECT_TRUE(n.ok);
    EXPECT_EQ(n.length, 4u);
    EXPECT_EQ(n.next, 8u);
}

TEST(ReadSpanNumber, WantsOneNumberAsAWhole) {
    struct Case {
        std::string text;
        bool isNumber;
        std::uint64_t value;
    };
    const std::vector<Case> cases = {
        {"7", true, 7},  {" 0x10 ", true, 16}, {"a[1]", false, 0}, {"", false, 0},
        {"1 2", false, 0}, {"99999999999999999999", false, 0}, {"3+1", false, 0},
    };
    for (const Case& c : cases) {
        const ke::SpanNumber r = ke::readSpanNumber(c.text, 0, c.text.size());
        EXPECT_EQ(r.isNumber, c.isNumber) << c.text;
        if (c.isNumber) {
            EXPECT_EQ(r.value, c.value) << c.text;
        }
    }
}

}  // namespace
