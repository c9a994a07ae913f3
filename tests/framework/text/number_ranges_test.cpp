#include "framework/text/number_ranges.h"
#include "framework/text/range_printer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::size_t npos = std::string::npos;

std::vector<bool> bitsOf(std::initializer_list<int> set) {
    std::vector<bool> bits;
    for (int i : set) {
        if (static_cast<std::size_t>(i) >= bits.size()) bits.resize(i + 1, false);
        bits[i] = true;
    }
    return bits;
}

std::string malformed(const std::string& what, const std::string& text, std::size_t caret) {
    return "Failed to parse " + what + ":-\n     " + text + "\n     " + std::string(caret, ' ') +
           "^\nExpecting a list of numbers like:-\n     1-10, 15, 22-23\n";
}

std::string header(const std::string& text) { return "Failed to parse irq:-\n     " + text + "\n"; }

struct RangeCase {
    std::string text;
    std::uint32_t maximum;
    bool maximumIsError;
    bool ok;
    std::size_t pos;
    std::vector<bool> bits;
    std::string messages;
};

TEST(ParseNumberRanges, FillsTheSetOrPointsAtTheFault) {
    const std::vector<RangeCase> cases = {
        {"", 100, true, true, npos, {}, ""},
        {" \t\n", 100, true, true, npos, {}, ""},
        {"1-10, 15, 22-23", 100, true, true, npos,
         bitsOf({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 15, 22, 23}), ""},
        {"1,", 100, true, false, 1, {}, malformed("irq", "1,", 1)},
        {"1, ", 100, true, true, npos, bitsOf({1}), ""},
        {"5-", 100, true, false, 1, {}, malformed("irq", "5-", 1)},
        {"5-x", 100, true, false, 1, {}, malformed("irq", "5-x", 1)},
        {"1 2", 100, true, false, 2, {}, malformed("irq", "1 2", 2)},
        {"x", 100, true, false, 0, {}, malformed("irq", "x", 0)},
        {"1-3 4", 100, true, false, 4, {}, malformed("irq", "1-3 4", 4)},
        {"1-3,", 100, true, false, 3, {}, malformed("irq", "1-3,", 3)},
        {"99999999999999999999", 100, true, false, 0, {},
         malformed("irq", "99999999999999999999", 0)},
        {"10-5", 100, true, false, npos, {},
         header("10-5") + "The range 10-5 is not an ascending range.\n"},
        {"3-3", 100, true, true, npos, bitsOf({3}), ""},
        {"30-40", 31, false, true, npos, bitsOf({30, 31}), ""},
        {"40-50", 31, false, true, npos, bitsOf({31}), ""},
        {"40", 31, true, false, npos, {},
         header("40") + "The range 40 specifies a maximum greater than 31.\n"},
        {"40-50", 31, true, false, npos, {},
         header("40-50") + "The range 40-50 specifies a maximum greater than 31.\n"},
        {"0x10", 100, true, true, npos, bitsOf({16}), ""},
        {"010", 100, true, true, npos, bitsOf({8}), ""},
        {"5-3, 1, 9-8", 100, true, false, npos, {},
         header("5-3, 1, 9-8") + "The range 5-3 is not an ascending range.\n" +
             header("5-3, 1, 9-8") + "The range 9-8 is not an ascending range.\n"},
        {"3, 1-2, 2", 100, true, true, npos, bitsOf({1, 2, 3}), ""},
        {" 1 - 2 , 4 ", 100, true, true, npos, bitsOf({1, 2, 4}), ""},
    };
    for (const RangeCase& c : cases) {
        SCOPED_TRACE("'" + c.text + "'");
        std::vector<bool> bits = {true, true};
        std::ostringstream err;
        const ke::ParseResult r =
            ke::parseNumberRanges(bits, err, "irq", c.text, c.maximum, c.maximumIsError, 0, npos);
        EXPECT_EQ(r.ok, c.ok);
        EXPECT_EQ(r.pos, c.pos);
        EXPECT_EQ(bits, c.bits);
        EXPECT_EQ(err.str(), c.messages);
    }
}

TEST(ParseNumberRanges, EchoesOnlyTheSpanAndPutsTheCaretUnderIt) {
    const std::string text = "irqs=4-6,x;";
    std::vector<bool> bits;
    std::ostringstream err;
    const ke::ParseResult r = ke::parseNumberRanges(bits, err, "irqs", text, 64, true, 5, 10);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.pos, 9u);
    EXPECT_EQ(err.str(), malformed("irqs", "4-6,x", 4));

    err.str("");
    const ke::ParseResult whole = ke::parseNumberRanges(bits, err, "irqs", text, 64, true, 5, 8);
    EXPECT_TRUE(whole.ok);
    EXPECT_EQ(whole.pos, 8u);
    EXPECT_EQ(bits, bitsOf({4, 5, 6}));
    EXPECT_EQ(err.str(), "");
}

TEST(QuietRangeReaders, CollectItemsAndReturnTheStop) {
    std::vector<std::pair<std::uint64_t, std::uint64_t>> pairs;
    EXPECT_EQ(ke::parseNumberRangePairs("1-10, 15", pairs), npos);
    EXPECT_EQ(pairs, (std::vector<std::pair<std::uint64_t, std::uint64_t>>{{1, 10}, {15, 15}}));
    pairs.clear();
    EXPECT_EQ(ke::parseNumberRangePairs("7-3;", pairs, 0, 4), 3u);
    EXPECT_EQ(pairs.size(), 1u);

    std::vector<ke::RangeItem> items;
    EXPECT_EQ(ke::parseNumberRangeItems("0:3, 8, 9:", ':', items), 9u);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_TRUE(items[0].isRange);
    EXPECT_EQ(items[0].first, 0u);
    EXPECT_EQ(items[0].last, 3u);
    EXPECT_FALSE(items[1].isRange);
    EXPECT_EQ(items[1].first, 8u);
    EXPECT_EQ(items[1].last, 0u);
    EXPECT_FALSE(items[2].isRange);
    EXPECT_EQ(items[2].first, 9u);

    items.clear();
    EXPECT_EQ(ke::parseNumberRangeItems("1-2", ':', items), 1u);  // '-' is not this separator
}

TEST(ParseNumberList, ReadsCommaSeparatedNumbers) {
    struct Case {
        std::string text;
        std::size_t stop;
        std::vector<std::uint64_t> values;
    };
    const std::vector<Case> cases = {
        {"", npos, {}},          {"1, 2 ,0x3", npos, {1, 2, 3}}, {"1,", 1, {1}},
        {"1, ", 1, {1}},         {"1,x", 1, {1}},                {"1 2", 2, {1}},
        {"x", 0, {}},            {"1-2", 1, {1}},
    };
    for (const Case& c : cases) {
        std::vector<std::uint64_t> values;
        EXPECT_EQ(ke::parseNumberList(c.text, values), c.stop) << c.text;
        EXPECT_EQ(values, c.values) << c.text;
    }
}

std::string printed(const std::vector<bool>& bits) {
    std::ostringstream os;
    ke::RangePrinter printer(os, static_cast<int>(bits.size()));
    for (std::size_t i = bits.size(); i-- > 0;) printer.next(bits[i]);
    return os.str();
}

TEST(RangePrinter, WritesRunsFromHighToLow) {
    EXPECT_EQ(printed({true, true, true, true, false, false, false, true}), "7, 3-0");
    EXPECT_EQ(printed({true}), "0");
    EXPECT_EQ(printed({false, true, false}), "1");
    EXPECT_EQ(printed({false, true, true}), "2-1");
    EXPECT_EQ(printed({true, false, true}), "2, 0");
    EXPECT_EQ(printed({false, false}), "");

    std::ostringstream os;
    os << std::hex;  // numbers are always decimal
    const std::uint64_t words[2] = {0x1ull, 0x3ull};  // bits 0, 64, 65
    ke::RangePrinter printer(os, 70);
    printer.addBits(words);
    EXPECT_EQ(os.str(), "65-64, 0");
}

TEST(PrintBitRanges, CoversAllSixtyFourBits) {
    const std::vector<std::pair<std::uint64_t, std::string>> cases = {
        {0, ""}, {~0ull, "63-0"}, {0x8full, "7, 3-0"}, {1ull << 63, "63"}, {0x8000000000000001ull, "63, 0"},
    };
    for (const auto& c : cases) {
        std::ostringstream os;
        ke::printBitRanges(os, c.first);
        EXPECT_EQ(os.str(), c.second);
        std::ostringstream os2;
        ke::printBitRanges(os2, std::bitset<64>(c.first));
        EXPECT_EQ(os2.str(), c.second);
    }
}

}  // namespace
