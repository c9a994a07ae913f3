// Random and truncated inputs through every text parser and printer. Run
// under AddressSanitizer it shows that no input makes them crash or read
// outside the text; the checks below hold the positions they answer to the
// text or the caller's end.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "framework/text/bit_field.h"
#include "framework/text/bit_range_lexer.h"
#include "framework/text/call_expression.h"
#include "framework/text/call_tree.h"
#include "framework/text/key_value.h"
#include "framework/text/number_parser.h"
#include "framework/text/number_ranges.h"
#include "framework/text/pointed_messages.h"
#include "framework/text/range_printer.h"
#include "framework/text/string_functions.h"
#include "framework/text/text_wrapper.h"
#include "framework/text/tree_printer.h"
#include "framework/text/word_list.h"

namespace {

const std::size_t npos = std::string::npos;

int iterations() {
    const char* env = std::getenv("VELMORA_FUZZ_ITERATIONS");
    const int n = env ? std::atoi(env) : 0;
    return n > 0 ? n : 4000;
}

const std::vector<std::string> kSeeds = {
    "1-10, 15, 22-23", "0x1F,017, 08", "18446744073709551616", "-1", "5\r",
    "name[7:4]", "f[a[1]:0]=g[ 7 : 4 ], c=d", "a[3:0]", "a=1,b=2", "a=1 x,b", "a= ",
    "f(a, b), g(c)", "f( g(1, 2) , 3 )", "a(b, c(d))", "a(b)(c)", "x(a(b) y(c))",
    "Qor::Builtin.ControlProtocol", "a::.b", "* item text that wraps here",
    "    indented paragraph\n\n** bullet", "fast, slow, verbose,", "", "   ",
};

class Fuzzer {
public:
    Fuzzer() : rng_(20240611u) {}

    std::string input() {
        std::string s;
        switch (pick(4)) {
        case 0: {  // truncated seed
            const std::string& seed = kSeeds[pick(kSeeds.size())];
            s = seed.substr(0, pick(seed.size() + 1));
            break;
        }
        case 1: {  // mutated seed
            s = kSeeds[pick(kSeeds.size())];
            for (int k = 0, n = static_cast<int>(pick(4)) + 1; k < n && !s.empty(); ++k)
                s[pick(s.size())] = symbol();
            break;
        }
        case 2:  // random bytes
            for (std::size_t k = 0, n = pick(48); k < n; ++k) s += static_cast<char>(pick(256));
            break;
        default:  // random text of the parsers' own symbols
            for (std::size_t k = 0, n = pick(48); k < n; ++k) s += symbol();
        }
        return s;
    }

    // A start or end position: inside, at, beyond the text, or npos.
    std::size_t position(const std::string& s) {
        switch (pick(6)) {
        case 0: return npos;
        case 1: return s.size() + pick(4);
        default: return pick(s.size() + 1);
        }
    }

    std::size_t pick(std::size_t n) {
        return n == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_);
    }

private:
    char symbol() {
        static const char symbols[] = "0123456789xX-+,;: \t\n\r[]=()abcf_.*'\"\\";
        return symbols[pick(sizeof symbols - 1)];
    }

    std::mt19937 rng_;
};

// A position a parser answers must be the caller's end, npos or inside the text.
void expectPosition(std::size_t pos, std::size_t end, const std::string& text) {
    EXPECT_TRUE(pos == end || pos == npos || pos < text.size())
        << "pos " << pos << " end " << end << " text '" << text << "'";
}

struct FuzzNode {
    std::string name;
    std::vector<FuzzNode> kids;
};

FuzzNode randomTree(Fuzzer& f, int depth) {
    FuzzNode n;
    n.name = std::string(f.pick(4), 'n');
    if (depth > 0)
        for (std::size_t k = 0, c = f.pick(4); k < c; ++k) n.kids.push_back(randomTree(f, depth - 1));
    return n;
}

TEST(TextFuzz, EveryParserSurvivesRandomInput) {
    Fuzzer f;
    std::ostringstream sink;
    for (int it = 0, n = iterations(); it < n; ++it) {
        const std::string text = f.input();
        const std::size_t start = f.position(text);
        const std::size_t end = f.position(text);
        sink.str("");

        // Numbers and ranges.
        const ke::TextToken token = ke::nextToken(text, start, end);
        if (token.length > 0) {
            EXPECT_LE(token.start + token.length, text.size());
        }
        expectPosition(token.next, end, text);
        for (bool trailing : {false, true}) {
            const ke::NumberParse num = ke::parseNumber(text, start, end, trailing);
            expectPosition(num.next, end, text);
        }
        ke::readSpanNumber(text, start, end);

        std::vector<bool> bits;
        const ke::ParseResult ranges = ke::parseNumberRanges(
            bits, sink, "fuzz", text, static_cast<std::uint32_t>(f.pick(4096)), f.pick(2) == 0,
            start, end);
        expectPosition(ranges.pos, end, text);
        if (!ranges.ok) {
            EXPECT_TRUE(bits.empty());
        }
        std::vector<std::pair<std::uint64_t, std::uint64_t>> pairs;
        expectPosition(ke::parseNumberRangePairs(text, pairs, start, end), end, text);
        std::vector<ke::RangeItem> items;
        expectPosition(ke::parseNumberRangeItems(text, static_cast<char>(f.pick(128)), items,
                                                 start, end),
                       end, text);
        std::vector<std::uint64_t> values;
        expectPosition(ke::parseNumberList(text, values, start, end), end, text);
        std::vector<std::uint64_t> words(2, 0);
        for (char c : text) words[f.pick(2)] ^= static_cast<unsigned char>(c) * 0x9E3779B97F4A7C15ull;
        ke::RangePrinter printer(sink, static_cast<int>(f.pick(129)));
        printer.addBits(words.data());
        ke::printBitRanges(sink, words[0]);

        // Bit fields and key=value elements.
        const ke::BitSpec spec = ke::lexBitSpec(text, start, end);
        expectPosition(spec.trailing, end, text);
        ke::printBitSpec(sink, spec, text);
        ke::BitField field;
        expectPosition(ke::parseBitField(sink, text, field, start, end).pos, end, text);
        ke::printBitField(sink, field, text);
        std::vector<ke::BitAssignment> list;
        expectPosition(ke::parseBitAssignmentList(sink, text, list, start, end).pos, end, text);
        ke::printBitAssignmentList(sink, list, text);
        const char* delimiters = f.pick(3) == 0 ? nullptr : (f.pick(2) ? "," : ",;=");
        const ke::KeyValueToken kv = ke::parseKeyValue(text, delimiters, start, end);
        expectPosition(kv.trailing, end, text);
        ke::printKeyValueToken(sink, kv, text);

        // Call expressions.
        std::vector<ke::CallExpression> expressions;
        const ke::ParseResult calls =
            ke::parseCallExpression(text, expressions, f.pick(2) ? &sink : nullptr, start, end);
        expectPosition(calls.pos, end, text);
        for (const ke::CallExpression& e : expressions) {
            EXPECT_LE(e.name.end, text.size());
            ke::printCallExpression(sink, e);
        }
        const ke::CallTreeResult tree = ke::parseCallTree(text);
        expectPosition(tree.pos, npos, text);
        if (tree.node) ke::printCallTreeNode(sink, *tree.tree);

        // String functions.
        ke::quoteCString(text, f.pick(2) == 0);
        EXPECT_TRUE(ke::isIdentifier(ke::makeIdentifier(text))) << text;
        expectPosition(ke::parseProtocolName(text, start, end).pos, end, text);
        expectPosition(ke::parseQualifiedName(text, start, end).pos, end, text);
        std::string copy = text;
        ke::trim(copy);
        std::vector<std::string> pieces;
        ke::splitString(text, f.pick(2) ? "," : ",()", f.pick(2) == 0, pieces, false);
        ke::replaceAllCounted(copy, text.substr(0, f.pick(3)), "ab");
        ke::keepCommonPrefix(copy, text);
        ke::findChar(text, start, end, ',');
        ke::skipBlanks(text, start, end);
        copy = text;
        ke::stripTrailingBlanks(copy);

        // Wrapping, on an exactly sized buffer so a read past its end is seen.
        std::vector<char> buffer(text.begin(), text.end());
        ke::WrapOptions options;
        options.width = static_cast<std::uint32_t>(f.pick(30));
        options.breakThreshold = static_cast<std::uint32_t>(f.pick(30));
        options.indent = static_cast<std::uint32_t>(f.pick(30));
        const std::string wrapped =
            ke::wrapText(buffer.data(), buffer.data() + buffer.size(), options);
        const std::size_t limit = options.width < 2 ? 1 : options.width - 1;
        std::size_t lineLength = 0;
        for (char c : wrapped) {
            lineLength = c == '\n' ? 0 : lineLength + 1;
            ASSERT_LE(lineLength, limit) << "'" << text << "' width " << options.width;
        }

        // Pointed messages and word lists.
        ke::writeIndented(sink, text, std::string(f.pick(3), ' '), f.pick(2) == 0);
        ke::markSpan(sink, text, f.position(text), f.position(text), f.pick(2) == 0, "> ");
        ke::WordList wordList(text);
        const std::string a = wordList.words.empty() ? "x" : wordList.words[0].word;
        const char* const choices[3] = {a.c_str(), "fast", "slow"};
        wordList.chooseOne(sink, "conflict", "one of", choices, static_cast<int>(f.pick(4)), 0);
        wordList.checkAllFound(sink, "unknown");
        wordList.dump(sink);

        // Trees.
        const FuzzNode root = randomTree(f, 3);
        ke::printTree(
            sink, f.pick(4), [](const void* p) { return static_cast<const FuzzNode*>(p)->name; },
            [](const void* p, int i) {
                const FuzzNode* node = static_cast<const FuzzNode*>(p);
                ke::TreeChild child;
                if (static_cast<std::size_t>(i) < node->kids.size()) {
                    child.node = &node->kids[i];
                    child.last = static_cast<std::size_t>(i) + 1 == node->kids.size();
                }
                return child;
            },
            &root, static_cast<int>(f.pick(4)));
    }
}

}  // namespace
