// The in-band commands' text filter.
#include "gen/peripherals/tavel_uart_pattern.h"

#include <gtest/gtest.h>

#include <string>

namespace IoT_Velmora_NMS {
namespace {

TEST(TavelUartPattern, WildcardMatchTable)
{
    // '?' needs exactly one character, '*' also takes none, case counts, and brackets are plain
    // characters. A backslash makes the next character literal; at the end of a pattern it matches
    // nothing, not even a backslash.
    const struct {
        const char* pattern;
        const char* text;
        bool matches;
    } cases[] = {
        {"a*c", "abbc", true},    {"a?c", "ac", false},    {"a\\*c", "a*c", true}, {"a\\*c", "abc", false},
        {"", "", true},           {"", "x", false},        {"*", "", true},        {"*", "anything", true},
        {"?", "", false},         {"a*", "a", true},       {"*b", "aab", true},    {"*b", "aba", false},
        {"a*b*c", "axbyc", true}, {"a*b*c", "axcyb", false}, {"[ab]", "a", false}, {"[ab]", "[ab]", true},
        {"a\\", "a", false},      {"a\\", "a\\", false},   {"\\", "", false},      {"A*", "a", false},
        {"*\\?", "x?", true},     {"*\\?", "xy", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tavelUartWildcardMatch(c.pattern, c.text), c.matches) << c.pattern << " / " << c.text;
    // A null pattern is answered with no match.
    EXPECT_FALSE(tavelUartWildcardMatch(nullptr, ""));
}

TEST(TavelUartPattern, SubstringFirstUnlessEquals)
{
    // Without '=' a plain substring is enough, so "uart" matches inside the text, while "h*0"
    // matches as a wildcard. A leading '=' rules out the substring, so "=uart" fails and "=host*"
    // still matches.
    const struct {
        const char* pattern;
        const char* text;
        bool matches;
    } cases[] = {
        {"", "whatever", true},          {"uart", "host.uart0/UARTDR", true}, {"=uart", "host.uart0", false},
        {"=host.uart0", "host.uart0", true}, {"=host*", "host.uart0", true},  {"h*0", "host.uart0", true},
        {"x*0", "host.uart0", false},     {"=", "", true},                   {"=", "x", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tavelUartMatchesPattern(c.pattern, c.text), c.matches) << c.pattern << " / " << c.text;
}

TEST(TavelUartPattern, StarRunsAgainstALongTextEndQuickly)
{
    // A matcher that retried every earlier star would take exponential time on these 128 stars. No
    // time limit is checked; such a matcher would simply not finish.
    std::string pattern;
    for (int i = 0; i < 127; ++i)
        pattern += "*a";
    pattern += "*b";
    const std::string text(4096, 'a');
    EXPECT_FALSE(tavelUartWildcardMatch(pattern.c_str(), text.c_str()));
    EXPECT_TRUE(tavelUartWildcardMatch(pattern.c_str(), (text + "b").c_str()));
}

} // namespace
} // namespace IoT_Velmora_NMS
