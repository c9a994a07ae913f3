#include "framework/text/pointed_messages.h"
#include "framework/text/word_list.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

const std::size_t npos = std::string::npos;

TEST(WriteIndented, IndentsEveryLine) {
    struct Case {
        std::string text, indent;
        bool trim;
        std::string written;
    };
    const std::vector<Case> cases = {
        {"a\nb", "  ", false, "  a\n  b\n"},
        {"a\nb\n", "  ", false, "  a\n  b\n  \n"},
        {"a\nb\n \n", "  ", true, "  a\n  b\n"},
        {"\n", "> ", true, "> \n"},
        {"x", "", false, "x\n"},
        {"a\n\nb", "-", false, "-a\n-\n-b\n"},
    };
    for (const Case& c : cases) {
        std::ostringstream os;
        ke::writeIndented(os, c.text, c.indent, c.trim);
        EXPECT_EQ(os.str(), c.written) << c.text;
    }
}

TEST(MarkSpan, UnderlinesTheSpan) {
    struct Case {
        std::string text;
        std::size_t from, to;
        bool trim;
        std::string prefix, written;
    };
    const std::vector<Case> cases = {
        {"value = 12", 8, npos, false, "x: ", "x: value = 12\nx:         ^^--- HERE\n"},
        {"value = 12", 5, 8, true, "", "value = 12\n      ^--- HERE\n"},
        {"value = 12", 5, 8, false, "", "value = 12\n     ^^^--- HERE\n"},
        {"a    b", 1, 5, true, "", "a    b\n ^^^^--- HERE\n"},  // spaces only: kept whole
        {"abc", 3, 3, false, "", "abc\n   ^--- HERE\n"},
        {"abc", 9, 99, false, "", "abc\n   ^--- HERE\n"},
    };
    for (const Case& c : cases) {
        std::ostringstream os;
        ke::markSpan(os, c.text, c.from, c.to, c.trim, c.prefix);
        EXPECT_EQ(os.str(), c.written) << c.text << " " << c.from;
    }
}

class WordListTest : public ::testing::Test {
protected:
    const char* const speeds[2] = {"fast", "slow"};
    std::ostringstream out;
};

TEST_F(WordListTest, SplitsIntoTrimmedWords) {
    const ke::WordList list("fast, verbose,,  x ,");
    ASSERT_EQ(list.words.size(), 5u);
    const std::vector<std::pair<std::string, std::size_t>> want = {
        {"fast", 0}, {"verbose", 6}, {"", 14}, {"x", 17}, {"", 20}};
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(list.words[i].word, want[i].first);
        EXPECT_EQ(list.words[i].pos, want[i].second);
    }
    EXPECT_EQ(list.words[3].len, 1u);
    EXPECT_EQ(list.words[2].len, 0u);
    EXPECT_TRUE(ke::WordList("").words.empty());
}

TEST_F(WordListTest, ChoosesTheMatchOrTheDefault) {
    ke::WordList list("fast, verbose");
    ke::ChoiceResult r = list.chooseOne(out, "Bad speed", "speed is", speeds, 2, 1);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.index, 0);
    EXPECT_TRUE(list.words[0].found);
    EXPECT_FALSE(list.words[1].found);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(list.messages, "    speed is fast and slow.\n");

    ke::WordList other("verbose");
    r = other.chooseOne(out, "Bad speed", "speed is", speeds, 2, 1);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.index, 1);
}

TEST_F(WordListTest, ReportsConflictsWithCarets) {
    ke::WordList list("fast, slow, fast");
    const ke::ChoiceResult r = list.chooseOne(out, "Conflicting speeds:", "speed", speeds, 2, 0);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(list.errors, 1);
    EXPECT_EQ(out.str(),
              "Conflicting speeds:\n"
              "    fast, slow, fast\n"
              "    ^^^^\n"
              "                ^^^^\n"
              "          ^^^^\n");
}

TEST_F(WordListTest, ListsSeparatorsLikeASentence) {
    const char* const three[3] = {"a", "b", "c"};
    const char* const four[4] = {"w", "x", "y", "z"};
    ke::WordList list("");
    list.chooseOne(out, "", "one of", three, 3, 0);
    list.chooseOne(out, "", "mode", four, 4, 0);
    EXPECT_EQ(list.messages, "    one of a, b and c.\n    mode w, x, y and z.\n");
}

TEST_F(WordListTest, ReportsWordsThatMatchedNothing) {
    ke::WordList list("fast, verbose, x");
    list.chooseOne(out, "Conflict", "speed", speeds, 2, 0);
    EXPECT_FALSE(list.checkAllFound(out, "Unknown options:"));
    EXPECT_EQ(list.errors, 1);
    EXPECT_EQ(out.str(),
              "Unknown options:\n"
              "    fast, verbose, x\n"
              "          ^^^^^^^\n"
              "                   ^\n"
              "    speed fast and slow.\n");

    ke::WordList trailing("fast,");
    trailing.chooseOne(out, "Conflict", "speed", speeds, 2, 0);
    std::ostringstream report;
    EXPECT_FALSE(trailing.checkAllFound(report, "Unknown:"));
    EXPECT_EQ(report.str(), "Unknown:\n    fast,\n         ^\n    speed fast and slow.\n");

    ke::WordList empty("");
    EXPECT_TRUE(empty.checkAllFound(out, "never"));
    EXPECT_EQ(empty.errors, 0);
}

TEST_F(WordListTest, DumpShowsTheWholeState) {
    ke::WordList list("fast,x");
    list.chooseOne(out, "c", "speed", speeds, 2, 0);
    std::ostringstream dump;
    list.dump(dump);
    EXPECT_EQ(dump.str(),
              "fast,x\n"
              "^^^^FOUND:fast\n"
              "     ^x\n"
              "Number of errors: 0\n"
              "    speed fast and slow.\n");
}

}  // namespace
