/*
 * Checks that formatting into a fixed buffer reports a cut as -1 yet leaves terminated text, and
 * that the owning formatter keeps long text whole.
 */
#include "host/bounded_format.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(BoundedFormatTest, AnswersLengthOrMinusOneWhenCut)
{
    char buf[256];
    EXPECT_EQ(zv::boundedFormat(buf, zv::FORMAT_TRUNCATE, "%s-%d", "ab", 12), 5);
    EXPECT_STREQ(buf, "ab-12");
    // The count 3 excludes the terminator: three characters are kept and a NUL follows them.
    EXPECT_EQ(zv::boundedFormat(buf, 3, "%s", "abcdef"), -1);
    EXPECT_STREQ(buf, "abc");
    const std::string big(300, 'x');
    EXPECT_EQ(zv::boundedFormat(buf, zv::FORMAT_TRUNCATE, "%s", big.c_str()), -1);
    // 255 of the 300 characters stay, as the last of the 256 bytes holds the terminator.
    EXPECT_EQ(std::string(buf), big.substr(0, 255));

    char small[4];
    EXPECT_EQ(zv::boundedFormat(small, sizeof small, zv::FORMAT_TRUNCATE, "%d", 123), 3);
    EXPECT_EQ(zv::boundedFormat(small, sizeof small, zv::FORMAT_TRUNCATE, "%d", 1234), -1);
    EXPECT_STREQ(small, "123");
}

TEST(BoundedFormatTest, FormattedTextStaysInlineUpTo253Characters)
{
    struct Case {
        size_t length;
        bool inlineText;
    };
    for (Case c : {Case{0, true}, Case{253, true}, Case{254, false}, Case{255, false},
                   Case{256, false}, Case{5000, false}}) {
        const std::string text(c.length, 'm');
        zv::FormattedText f("%s", text.c_str());
        // Past 253 characters only the storage changes; the text is never cut.
        EXPECT_EQ(f.c_str(), text) << c.length;
        EXPECT_EQ(f.isInline(), c.inlineText) << c.length;
    }
}

} // namespace
