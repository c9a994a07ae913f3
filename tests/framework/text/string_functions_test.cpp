#include "framework/text/string_functions.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

const std::size_t npos = std::string::npos;

TEST(QuoteCString, EscapesEveryByteClass) {
    struct Case {
        std::string text;
        bool split;
        std::string quoted;
    };
    const std::vector<Case> cases = {
        {"", false, "\"\""},
        {"a\"b", false, "\"a\\\"b\""},
        {"x\ny", true, "\"x\\n\"\n\"y\""},
        {"x\ny", false, "\"x\\ny\""},
        {std::string("\0\001\377", 3), false, "\"\\000\\001\\377\""},
        {"\a\b\t\v\f\r", false, "\"\\a\\b\\t\\v\\f\\r\""},
        {"back\\slash", false, "\"back\\\\slash\""},
        {"\x7f\x80 ~", false, "\"\\177\\200 ~\""},
        {"\x1b", true, "\"\\033\""},
    };
    for (const Case& c : cases) EXPECT_EQ(ke::quoteCString(c.text, c.split), c.quoted) << c.quoted;
}

TEST(MakeIdentifier, ReplacesAndPrefixes) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"3d-view", "_3d_view"}, {"", "_"},          {"a.b c", "a_b_c"},
        {"ok_1", "ok_1"},        {"\xc3\xa9t", "__t"}, {"9", "_9"},
    };
    for (const auto& c : cases) EXPECT_EQ(ke::makeIdentifier(c.first), c.second) << c.first;
}

TEST(IsIdentifier, ChecksFirstAndFollowingBytes) {
    EXPECT_TRUE(ke::isIdentifier("_a1"));
    EXPECT_TRUE(ke::isIdentifier("Z"));
    EXPECT_FALSE(ke::isIdentifier(""));
    EXPECT_FALSE(ke::isIdentifier("1a"));
    EXPECT_FALSE(ke::isIdentifier("a-b"));
    EXPECT_FALSE(ke::isIdentifier("a\x80"));
}

struct NameCase {
    std::string text;
    bool ok;
    std::size_t pos;  // npos: the caller's end
};

TEST(ParseProtocolName, AcceptsQualifiedDottedNamesOnly) {
    const std::vector<NameCase> cases = {
        {"Qor::Builtin.ControlProtocol", true, npos},
        {"Qor::ke.Signal", true, npos},
        {"pv.PVBus", true, npos},
        {"_a::b1::c._d9", true, npos},
        {"Builtin", false, npos},
        {"a::.b", false, 3},
        {"a.b.c", false, 3},
        {"1a.b", false, 0},
        {"a.", false, npos},
        {"", false, npos},
        {".b", false, 0},
        {"a:b.c", false, 1},
        {"a::", false, npos},
        {"a.b c", false, 3},
        {"a.1", false, 2},
        {"a::b:", false, 4},
    };
    for (const NameCase& c : cases) {
        const ke::ParseResult r = ke::parseProtocolName(c.text, 0, npos);
        EXPECT_EQ(r.ok, c.ok) << c.text;
        EXPECT_EQ(r.pos, c.pos) << c.text;
    }
}

TEST(ParseProtocolName, WorksOnASpanAndReportsTheCallersEnd) {
    const std::string text = "xx pv.PVBus yy";
    ke::ParseResult r = ke::parseProtocolName(text, 3, 11);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.pos, 11u);
    r = ke::parseProtocolName(text, 3, 5);  // "pv"
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.pos, 5u);
    // An end beyond the text counts as its size, but is answered unchanged.
    r = ke::parseProtocolName("a.b", 0, 99);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.pos, 99u);
    r = ke::parseProtocolName("a.b", 7, npos);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.pos, npos);
}

TEST(ParseQualifiedName, ReadsIdentifiersJoinedByDoubleColons) {
    const std::vector<NameCase> cases = {
        {"a", true, npos},      {"a::b::c", true, npos}, {"a::", false, npos},
        {"", false, npos},      {"a:b", false, 1},       {"a::1", false, 3},
        {"a.b", false, 1},      {"::a", false, 0},
    };
    for (const NameCase& c : cases) {
        const ke::ParseResult r = ke::parseQualifiedName(c.text, 0, npos);
        EXPECT_EQ(r.ok, c.ok) << c.text;
        EXPECT_EQ(r.pos, c.pos) << c.text;
    }
}

TEST(PrintHex64, WritesSixteenDigitsAndRestoresTheStream) {
    std::ostringstream os;
    ke::printHex64(os, 255);
    EXPECT_EQ(os.str(), "0x00000000000000ff");

    std::ostringstream os2;
    os2 << std::uppercase << std::showbase;
    os2.width(4);
    os2.fill('*');
    ke::printHex64(os2, 0xABCDEF0123456789ull);
    os2 << 12;
    // Letters follow the stream's case; the later number keeps width and fill.
    EXPECT_EQ(os2.str(), "0xABCDEF0123456789**12");
}

TEST(Trim, RemovesBlanksButNotCarriageReturns) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {" \t x y \n", "x y"}, {" \t\n", ""}, {"", ""}, {"\rx\r", "\rx\r"}, {"a", "a"},
    };
    for (const auto& c : cases) {
        std::string s = c.first;
        ke::trim(s);
        EXPECT_EQ(s, c.second);
    }
}

TEST(SplitString, CutsAtEveryDelimiter) {
    struct Case {
        std::string text;
        std::string delimiters;
        bool skipEmpty;
        std::vector<std::string> pieces;
    };
    const std::vector<Case> cases = {
        {"a,,b", ",", false, {"a", "", "b"}},
        {"a,,b", ",", true, {"a", "b"}},
        {"a,", ",", false, {"a", ""}},
        {"", ",", false, {}},
        {"a,b", "", false, {"a,b"}},
        {",", ",", false, {"", ""}},
        {",", ",", true, {}},
        {"f(a,b)", ",()", false, {"f", "a", "b", ""}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> pieces = {"old"};
        ke::splitString(c.text, c.delimiters, c.skipEmpty, pieces, false);
        EXPECT_EQ(pieces, c.pieces) << c.text;
    }
    std::vector<std::string> pieces = {"old"};
    ke::splitString("x y", " ", false, pieces, true);
    EXPECT_EQ(pieces, (std::vector<std::string>{"old", "x", "y"}));
}

TEST(ReplaceAllCounted, NeverRescansTheReplacement) {
    struct Case {
        std::string text, pattern, replacement, result;
        unsigned count;
    };
    const std::vector<Case> cases = {
        {"aaa", "a", "aa", "aaaaaa", 3},
        {"aaa", "", "x", "aaa", 0},
        {"<UNKNOWN COMPONENT>.cpu.x", "<UNKNOWN COMPONENT>.", "", "cpu.x", 1},
        {"abab", "ab", "b", "bb", 2},
        {"xyz", "q", "r", "xyz", 0},
    };
    for (const Case& c : cases) {
        std::string s = c.text;
        EXPECT_EQ(ke::replaceAllCounted(s, c.pattern, c.replacement), c.count);
        EXPECT_EQ(s, c.result);
        s = c.text;
        ke::replaceAll(s, c.pattern, c.replacement);
        EXPECT_EQ(s, c.result);
    }
}

TEST(StartsEndsWith, CompareBytes) {
    EXPECT_TRUE(ke::startsWith("abc", ""));
    EXPECT_TRUE(ke::startsWith("abc", "ab"));
    EXPECT_FALSE(ke::startsWith("ab", "abc"));
    EXPECT_FALSE(ke::startsWith("abc", "b"));
    EXPECT_TRUE(ke::endsWith("abc", ""));
    EXPECT_TRUE(ke::endsWith("abc", "bc"));
    EXPECT_FALSE(ke::endsWith("bc", "abc"));
    EXPECT_FALSE(ke::endsWith("abc", "b"));
}

TEST(ScanningHelpers, StayInsideTheirRange) {
    std::string s = "abcdef";
    ke::keepCommonPrefix(s, "abxy");
    EXPECT_EQ(s, "ab");
    s = "ab";
    ke::keepCommonPrefix(s, "abc");
    EXPECT_EQ(s, "ab");

    EXPECT_EQ(ke::findChar("a,b,c", 2, 5, ','), 3u);
    EXPECT_EQ(ke::findChar("a,b,c", 0, 1, ','), 1u);
    EXPECT_EQ(ke::findChar("a", 0, 40, ','), 40u);
    EXPECT_EQ(ke::skipBlanks(" \t\nx", 0, 4), 3u);
    EXPECT_EQ(ke::skipBlanks("  \r", 0, 3), 2u);
    EXPECT_EQ(ke::skipBlanks("   ", 1, npos), npos);

    s = "a \t\nb  \nc\t ";
    ke::stripTrailingBlanks(s);
    EXPECT_EQ(s, "a\nb\nc");
}

}  // namespace
