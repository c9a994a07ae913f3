#include "framework/text/key_value.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

const std::size_t npos = std::string::npos;

struct Case {
    std::string text;
    const char* delimiters;
    std::size_t start;
    std::size_t end;
    std::string printed;  // printKeyValueToken
    char delimiter;
    std::size_t keyPos, valuePos, trailing;
};

TEST(ParseKeyValue, LexesOneElement) {
    const std::vector<Case> cases = {
        {"a=1,b=2", ",", 0, npos, "(a)=(1)+[,]+'b=2'", ',', 0, 2, 4},
        {"a=1,b=2", ",", 4, npos, "(b)=(2)+end-of-string", 0, 4, 6, npos},
        {"a=1,", ",", 0, npos, "(a)=(1)+[,]+end-of-string", ',', 0, 2, npos},
        {"a=", nullptr, 0, npos, "(a)=(<null>)+end-of-string", 0, 0, npos, npos},
        {"a= ", nullptr, 0, npos, "(a)=(<null>)+end-of-string", 0, 0, 2, npos},
        {"a b", nullptr, 0, npos, "(a)+'b'", 0, 0, 2, 2},
        {"a=1 x,b", ",", 0, npos, "(a)=(1)+'x,b'", 0, 0, 2, 4},
        {" key = value ;", ";", 0, npos, "(key)=(value)+[;]+end-of-string", ';', 1, 7, npos},
        {"", ",", 0, npos, "+end-of-string", 0, npos, npos, npos},
        {"   ", nullptr, 1, 3, "+''", 0, 1, 1, 3},
        {"=5", nullptr, 0, npos, "(<null>)=(5)+end-of-string", 0, 0, 1, npos},
        {"a", nullptr, 0, npos, "(a)+end-of-string", 0, 0, npos, npos},
        {"a=b=c", "", 0, npos, "(a)=(b=c)+end-of-string", 0, 0, 2, npos},
        {"x=1;y", ",;", 0, 3, "(x)=(1)+';y'", 0, 0, 2, 3},
        // An end beyond the text is never read past.
        {"a=1", nullptr, 0, 40, "(a)=(1)+''", 0, 0, 2, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("'" + c.text + "' from " + std::to_string(c.start));
        const ke::KeyValueToken t = ke::parseKeyValue(c.text, c.delimiters, c.start, c.end);
        std::ostringstream os;
        ke::printKeyValueToken(os, t, c.text);
        EXPECT_EQ(os.str(), c.printed);
        EXPECT_EQ(t.delimiter, c.delimiter);
        EXPECT_EQ(t.keyPos, c.keyPos);
        EXPECT_EQ(t.valuePos, c.valuePos);
        EXPECT_EQ(t.trailing, c.trailing);
    }
}

TEST(ParseKeyValue, WalksASettingsText) {
    const std::string text = "percent_aligned_host_page=50, percent_aligned_1KiB = 7";
    std::vector<std::pair<std::string, std::string>> seen;
    std::size_t pos = 0;
    for (int guard = 0; guard < 10 && pos != npos; ++guard) {
        const ke::KeyValueToken t = ke::parseKeyValue(text, ",", pos, npos);
        ASSERT_TRUE(t.hasKey);
        ASSERT_TRUE(t.hasValue);
        seen.emplace_back(text.substr(t.keyPos, t.keyLen), text.substr(t.valuePos, t.valueLen));
        pos = t.trailing;
    }
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, std::string>>{
                        {"percent_aligned_host_page", "50"}, {"percent_aligned_1KiB", "7"}}));
}

}  // namespace
