#include "framework/text/text_wrapper.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

std::string wrap(const std::string& text, std::uint32_t width, std::uint32_t threshold,
                 std::uint32_t indent = 0) {
    ke::WrapOptions options;
    options.width = width;
    options.breakThreshold = threshold;
    options.indent = indent;
    return ke::wrapText(text.data(), text.data() + text.size(), options);
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

struct Case {
    std::string text;
    std::uint32_t width, threshold, indent;
    std::string wrapped;
};

TEST(WrapText, ReflowsParagraphsBulletsAndLongWords) {
    const std::vector<Case> cases = {
        {"", 20, 0, 0, ""},
        {"   ", 20, 0, 0, ""},
        // A large threshold moves words that do not fit to the next line.
        {"the quick brown fox jumps over the lazy dog", 20, 18, 0,
         "the quick brown fox\njumps over the lazy\ndog"},
        // Threshold 0 leaves no room empty: words are broken at the line's end.
        {"the quick brown fox jumps over", 12, 0, 0, "the quick b\nrown fox ju\nmps over"},
        {"one\n\ntwo", 20, 18, 0, "one\n\ntwo"},
        {"one\n  two", 20, 18, 0, "one\n  two"},
        {"    aaa bbb ccc ddd", 12, 10, 0, "    aaa bbb\n    ccc ddd"},
        {"* item text that wraps", 13, 10, 0, "* item text\n  that wraps"},
        {"** x y z w v", 9, 6, 0, "** x y z\n   w v"},
        {"abcdefghijklmnopqrstuvwxyz", 10, 0, 0, "abcdefghi\njklmnopqr\nstuvwxyz"},
        {"  abcdefghijklmnop", 8, 0, 0, "  abcde\n  fghij\n  klmno\n  p"},
        {"aa end.", 8, 5, 0, "aa end."},
        {"aaaa end.", 8, 6, 0, "aaaa\nend."},
        {"ab cd", 0, 0, 0, "a\nb\nc\nd"},
        {"ab cd", 1, 0, 0, "a\nb\nc\nd"},
        {"first line wraps here", 12, 10, 4, "first line\n    wraps\n    here"},
        {"a   \nb", 20, 0, 0, "a\nb"},
        {"x,y", 2, 0, 0, "x\n,\ny"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("'" + c.text + "' width " + std::to_string(c.width));
        EXPECT_EQ(wrap(c.text, c.width, c.threshold, c.indent), c.wrapped);
    }
}

TEST(WrapText, NoLineExceedsTheWidthOrEndsInABlank) {
    const std::string text =
        "Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do eiusmod tempor "
        "incididunt ut labore et dolore magna aliqua.\n\n  * Ut enim ad minim veniam, quis "
        "nostrud exercitation ullamco laboris nisi ut aliquip ex ea commodo consequat.";
    for (std::uint32_t width : {8u, 20u, 33u}) {
        for (std::uint32_t threshold : {0u, 5u, 40u}) {
            const std::string out = wrap(text, width, threshold);
            for (const std::string& line : lines(out)) {
                EXPECT_LE(line.size(), width - 1) << line;
                if (!line.empty()) {
                    EXPECT_NE(line.back(), ' ') << line;
                }
            }
        }
    }
}

TEST(WrapText, AppendsWithoutTouchingWhatWasThere) {
    ke::WrapOptions options;
    options.width = 10;
    options.breakThreshold = 8;
    std::string out = "keep  ";
    const std::string text = "\nab";
    ke::wrapText(text.data(), text.data() + text.size(), options, out);
    EXPECT_EQ(out, "keep  \nab");
}

}  // namespace
