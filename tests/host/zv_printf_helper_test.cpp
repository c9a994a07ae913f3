/*
 * Checks that the text of successive printf calls piles up in one buffer until reset or release,
 * and that it is cut at a fixed size. The static format is held to the same cut and hands back a
 * string of its own.
 */
#include "host/zv_printf_helper.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ZvPrintfHelperTest, CallsAppendUntilReset)
{
    zv::ZvPrintfHelper h;
    h.printf("a%d", 1);
    EXPECT_STREQ(h.printf("b%s", "c"), "a1bc");
    // Appends nothing, so it yields the buffer's address as it stands before reset.
    const char* before = h.printf("%s", "");
    h.reset();
    const char* after = h.printf("x%u", 7u);
    EXPECT_STREQ(after, "x7");
    EXPECT_EQ(before, after); // same buffer
}

TEST(ZvPrintfHelperTest, LongTextsGrowTheBufferAndComeBackWhole)
{
    zv::ZvPrintfHelper h;
    const std::string long300(300, 'z');
    EXPECT_EQ(std::string(h.printf("%s", long300.c_str())), long300);
    const std::string huge(100000, 'y');
    EXPECT_EQ(std::string(h.printf("%s", huge.c_str())), long300 + huge);
}

TEST(ZvPrintfHelperTest, TextsStopGrowingAtTheLimitAndAreCutThere)
{
    constexpr size_t limit = 0x440000; // bytes, the terminating zero included
    const std::string under(limit - 1, 'u');
    const std::string over(limit, 'o');
    {
        zv::ZvPrintfHelper h;
        EXPECT_EQ(std::string(h.printf("%s", under.c_str())), under);
    }
    {
        zv::ZvPrintfHelper h;
        EXPECT_EQ(std::string(h.printf("%s", over.c_str())), over.substr(0, limit - 1));
        // A full buffer takes nothing more.
        EXPECT_EQ(std::string(h.printf("%s", "tail")).size(), limit - 1);
    }
    {
        // Appends reach the same limit.
        zv::ZvPrintfHelper h;
        const std::string half(limit / 2, 'h');
        h.printf("%s", half.c_str());
        const std::string text = h.printf("%s-%s", half.c_str(), half.c_str());
        // half is 0x220000 characters, so two of them already fill limit and the dash comes too
        // late to be kept: what remains is limit - 1 times 'h'.
        EXPECT_EQ(text, (half + half + "-").substr(0, limit - 1));
    }
    // The width asks for limit + 10 characters, so padding is cut like any other text.
    EXPECT_EQ(zv::ZvPrintfHelper::format("%*d", int(limit + 10), 7).size(), limit - 1);
    EXPECT_EQ(zv::ZvPrintfHelper::format("%s", under.c_str()), under);
}

TEST(ZvPrintfHelperTest, ReleaseStartsAfreshWithATinyBuffer)
{
    zv::ZvPrintfHelper h;
    h.printf("something");
    h.release();
    EXPECT_STREQ(h.printf("%d-%d", 12, 34), "12-34");
}

TEST(ZvPrintfHelperTest, FormatReturnsAString)
{
    EXPECT_EQ(zv::ZvPrintfHelper::format("%s=%#x", "v", 255u), "v=0xff");
    EXPECT_EQ(zv::ZvPrintfHelper::format("%s", std::string(1000, 'k').c_str()).size(), 1000u);
}

} // namespace
