/*
 * Pins the results of the string, wildcard, number, stream and platform helpers, mostly through
 * tables of inputs and expected values. The tests share no objects and can run in any order. Only
 * the environment test touches process-wide state, and it removes its variable again.
 */
#include "nerio/support/nerio_internal_error.h"
#include "nerio/support/nerio_number_utils.h"
#include "nerio/support/nerio_platform_utils.h"
#include "nerio/support/nerio_scratch_buffer.h"
#include "nerio/support/nerio_stream_output.h"
#include "nerio/support/nerio_string_utils.h"
#include "nerio/support/nerio_wildcard_match.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdlib>
#include <pthread.h>
#include <sstream>
#include <thread>
#include <unistd.h>

using namespace nerio::r0main;

namespace {

using Pieces = std::vector<std::string>;

TEST(NerioStringUtilsTest, SplitString)
{
    EXPECT_EQ(splitString("", ','), Pieces{});
    // Pieces are trimmed before the check for empty ones, so the lone space between the commas is
    // dropped too. A limit of 0 means no limit.
    EXPECT_EQ(splitString(" a , ,b ", ',', 0, true, true), (Pieces{"a", "b"}));
    EXPECT_EQ(splitString("a,,b", ','), (Pieces{"a", "", "b"}));
    // The limit counts splits, not pieces: one split gives two pieces, and the last keeps its
    // separators.
    EXPECT_EQ(splitString("a,b,c", ',', 1), (Pieces{"a", "b,c"}));
    // A trailing separator leaves an empty piece, while an empty text gives no piece at all.
    EXPECT_EQ(splitString("a,", ','), (Pieces{"a", ""}));
    // Pieces left out still count towards the limit.
    EXPECT_EQ(splitString(",a,b", ',', 1, false, true), (Pieces{"a,b"}));
}

TEST(NerioStringUtilsTest, TrimCaseAndPrefixes)
{
    EXPECT_EQ(trimString(" \t\r\n\vx y\v "), "x y");
    // A form feed is not trimmed, unlike the vertical tab above.
    EXPECT_EQ(trimString("\fx"), "\fx");
    EXPECT_EQ(trimString(" \t "), "");
    EXPECT_EQ(toLower("AbC-1"), "abc-1");
    EXPECT_TRUE(equalsIgnoreCase("Core", "cORE"));
    EXPECT_FALSE(equalsIgnoreCase("Core", "Cores"));
    EXPECT_TRUE(startsWithIgnoreCase("Component.cpu", "COMP"));
    EXPECT_TRUE(startsWithIgnoreCase("x", ""));
    EXPECT_FALSE(startsWithIgnoreCase("co", "comp"));
    EXPECT_TRUE(hasNamePrefix("component.cpu", "component"));
    EXPECT_TRUE(hasNamePrefix("component", "component"));
    EXPECT_TRUE(hasNamePrefix("anything", ""));
    // A name prefix has to end at a dot or at the end of the name, so "component" does not cover
    // "componentX".
    EXPECT_FALSE(hasNamePrefix("componentX", "component"));
    EXPECT_TRUE(equals("abc", std::string("abc")));
    // A null pointer is accepted and differs from the empty string.
    EXPECT_FALSE(equals(nullptr, std::string("")));
    EXPECT_EQ(joinStrings({"a", "b", "c"}, ", "), "a, b, c");
    EXPECT_EQ(joinStrings({}, ", "), "");
}

TEST(NerioStringUtilsTest, ReplaceAllNeverRescansInsertedText)
{
    std::string text = "aaa";
    // The search goes on behind the inserted text; starting again at its beginning would find a
    // new "a" forever.
    replaceAll(text, "a", "aa");
    EXPECT_EQ(text, "aaaaaa");
    std::string unchanged = "abc";
    // An empty search text would match at every position, so it replaces nothing.
    replaceAll(unchanged, "", "x");
    EXPECT_EQ(unchanged, "abc");
}

TEST(NerioStringUtilsTest, MakeIdentifier)
{
    // A leading digit gets an underscore in front and is kept; other characters not allowed in an
    // identifier become underscores.
    EXPECT_EQ(makeIdentifier("9lives-x"), "_9lives_x");
    EXPECT_EQ(makeIdentifier("cpu.core0"), "cpu_core0");
    EXPECT_EQ(makeIdentifier(""), "");
}

TEST(NerioStringUtilsTest, Utf8Validation)
{
    // Both sides of the limits are covered: U+D7FF is the last code point before the surrogates,
    // C0 80 spends two bytes on U+0000, and F8 would start a five-byte sequence, which UTF-8 does
    // not have.
    const struct {
        const char* text;
        bool valid;
    } cases[] = {
        {"", true},
        {"plain", true},
        {"\xC3\xA9", true},
        {"\xF0\x9F\x98\x80", true},
        {"\xED\x9F\xBF", true},     // U+D7FF
        {"\xC0\x80", false},        // overlong
        {"\xED\xA0\x80", false},    // surrogate
        {"\xF4\x90\x80\x80", false}, // above U+10FFFF
        {"\x80", false},
        {"\xF8\x88\x80\x80\x80", false},
        {"\xE2\x82", false}, // cut off
    };
    for (const auto& c : cases)
        EXPECT_EQ(isValidUtf8(c.text), c.valid) << c.text;
}

TEST(NerioStringUtilsTest, WildcardMatch)
{
    // Matching is case-sensitive and must cover the whole text. A class needs one character, so
    // "[!a]" fails on an empty text. A "]" placed first and a "-" placed last are members of the
    // class, and an unclosed class or a trailing backslash does not match here.
    const struct {
        const char* pattern;
        const char* text;
        bool match;
    } cases[] = {
        {"comp*.cpu?", "component.cpu0", true},
        {"comp*.cpu?", "component.cpu", false},
        {"[!a]", "", false},
        {"[!a]", "b", true},
        {"[!a]", "a", false},
        {"[a-c]x", "bx", true},
        {"[a-c]x", "dx", false},
        {"[]a]", "]", true},
        {"[a-]", "-", true},
        {"[abc", "a", false},
        {"a\\*", "a*", true},
        {"a\\*", "ab", false},
        {"a\\", "a", false},
        {"*", "", true},
        {"", "", true},
        {"", "x", false},
        {"*.cpu*", "board.cpu.core0", true},
        {"Comp*", "component", false},
        {"*a*a*a*a*a*a*a*a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(wildcardMatch(std::string(c.pattern), std::string(c.text)), c.match)
            << c.pattern << " / " << c.text;
        // The overload for C strings must agree with the one for std::string on the same table.
        EXPECT_EQ(wildcardMatch(c.pattern, c.text), c.match) << c.pattern << " / " << c.text;
    }

    // Hostile patterns: trying every split of every star would never end.
    std::string stars;
    for (int i = 0; i < 60; ++i)
        stars += "*a";
    // With 60 stars over 20000 characters the number of possible splits is astronomical, so these
    // calls finish only if the matcher does not retry earlier stars.
    const std::string as(20000, 'a');
    EXPECT_FALSE(wildcardMatch(stars + "b", as));
    EXPECT_TRUE(wildcardMatch(stars, as));
    EXPECT_TRUE(wildcardMatch(stars + "*b", as + "b"));
    EXPECT_FALSE(wildcardMatch("*[!a]*[!a]*?" + stars, as));

    // Without classes '[' is an ordinary character.
    const WildcardClasses none = WildcardClasses::None;
    EXPECT_TRUE(wildcardMatch("[ab]*", "[ab]c", none));
    EXPECT_FALSE(wildcardMatch("[ab]*", "ac", none));
    EXPECT_TRUE(wildcardMatch("x[*", "x[yz", none));
    // The backslash still escapes when classes are off.
    EXPECT_TRUE(wildcardMatch("\\[?", "[a", none));
}

// Turns variable arguments into the va_list that stringvprintf takes. The text is stored first
// because va_end has to run before the return.
std::string formatted(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = stringvprintf(format, args);
    va_end(args);
    return text;
}

TEST(NerioStringUtilsTest, StringvprintfOfAnyLength)
{
    EXPECT_EQ(formatted("%s-%d", "x", 5), "x-5");
    // The number is padded to 5000 characters; the size and the final 7 together show that nothing
    // was cut off.
    const std::string text = formatted("%5000d", 7);
    EXPECT_EQ(text.size(), 5000u);
    EXPECT_EQ(text.back(), '7');
}

TEST(NerioScratchBufferTest, GrowsOnlyWhenNeeded)
{
    NerioScratchBuffer buffer;
    // A reserve within the capacity keeps this pointer valid. One beyond it moves the buffer, so
    // data() has to be fetched again afterwards.
    char* inner = buffer.data();
    EXPECT_EQ(buffer.capacity(), 1024u);
    buffer.reserve(100);
    EXPECT_EQ(buffer.data(), inner);
    buffer.reserve(5000);
    EXPECT_EQ(buffer.capacity(), 5000u);
    EXPECT_NE(buffer.data(), inner);
}

TEST(NerioNumberUtilsTest, ParseBool)
{
    // Words are matched without regard to case or outer spaces, and numbers are true when nonzero,
    // in hexadecimal and floating-point form as well. Unknown text, including "on", reports an
    // error and yields false.
    const struct {
        const char* text;
        bool value;
        bool error;
    } cases[] = {
        {" Enabled ", true, false}, {"t", true, false},      {"YES", true, false},     {"0x10", true, false},
        {"0.0", false, false},      {"disabled", false, false}, {"N", false, false},  {"1e3", true, false},
        {"maybe", false, true},     {"", false, true},          {"on", false, true},   {"12 x", false, true},
    };
    for (const auto& c : cases) {
        // Starting from the opposite of the expected flag proves that the function writes it on
        // success as well as on failure.
        bool error = !c.error;
        EXPECT_EQ(parseBool(c.text, error), c.value) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

TEST(NerioNumberUtilsTest, ParseU64WithSuffix)
{
    // Suffixes are powers of 1024: 0x10k is 16 * 1024 = 16384. A leading 0 means octal, so 010 is
    // 8. 16E is 16 * 2^60 = 2^64, which wraps to 0 without an error, and a bare "k" also gives 0
    // without one. Upper-case K, fractions and trailing characters are errors.
    const struct {
        const char* text;
        uint64_t value;
        bool error;
    } cases[] = {
        {"64k", 65536, false},       {"2M", 2097152, false}, {"0x10k", 16384, false}, {"16E", 0, false},
        {"1G", 1ull << 30, false},   {"010", 8, false},      {"k", 0, false},         {"4K", 0, true},
        {"1.5M", 0, true},           {"", 0, true},          {"12 ", 0, true},        {"2MB", 0, true},
    };
    for (const auto& c : cases) {
        bool error = !c.error;
        EXPECT_EQ(parseU64WithSuffix(c.text, error), c.value) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

TEST(NerioNumberUtilsTest, NumberTexts)
{
    EXPECT_EQ(toDecimalString(18446744073709551615ull), "18446744073709551615");
    EXPECT_EQ(formatU64(255, "0x%llx"), "0xff");
    // The padding to four places goes between "0x" and the digits, and it consists of spaces.
    EXPECT_EQ(toHexString(0xAB, 4, true, false), "0x  AB");
    EXPECT_EQ(toHexString(0xAB, 0, false, true), "ab");
    EXPECT_EQ(bytesToHexString({0x0A, 0xFF}, " ", true), "0A FF");
    // Without padding a byte below 0x10 has a single digit, so the separator is needed to tell the
    // bytes apart.
    EXPECT_EQ(bytesToHexString({0x0A, 0xFF}, ":", false), "A:FF");
    EXPECT_EQ(wordsToHexString({1, 0xABC}, " ", true), "0000000000000001 0000000000000ABC");
    EXPECT_EQ(wordsToHexString({1, 0xABC}, ",", false), "1,ABC");
}

TEST(NerioNumberUtilsTest, FormatWithSiPrefix)
{
    // The third argument selects steps of 1024 instead of 1000: 1536 / 1024 = 1.5. The number is
    // right-aligned to the decimals plus four characters, here five.
    EXPECT_EQ(formatWithSiPrefix(1536, 1, true, false), "  1.5 k");
    EXPECT_EQ(formatWithSiPrefix(0.002, 2, false, false), "  2.00 m");
    EXPECT_EQ(formatWithSiPrefix(1500, 3, false, false), "  1.500 k");
    // The last argument drops decimals that are all zero. The space before the prefix stays even
    // when there is no prefix.
    EXPECT_EQ(formatWithSiPrefix(12, 3, false, true), "  12 ");
    // Zero has no magnitude to choose a prefix by and ends up at the smallest one, y.
    EXPECT_EQ(formatWithSiPrefix(0, 1, false, false), "  0.0 y");
    EXPECT_EQ(formatWithSiPrefix(2e9, 1, false, false), "  2.0 G");
    // Negative values take the prefix of their magnitude.
    EXPECT_EQ(formatWithSiPrefix(-1500, 1, false, false), " -1.5 k");
}

TEST(NerioNumberUtilsTest, FloatingPointLooks)
{
    // An "e" counts as an exponent only in a decimal number: in 0x1e5 it is a hexadecimal digit,
    // and there "p" marks the exponent.
    const struct {
        const char* text;
        bool floating;
    } cases[] = {
        {"1.5", true}, {"0x1p3", true}, {"1e5", true}, {"0x1e5", false}, {"12x3e", false},
        {"e", false},  {"42", false},   {"", false},   {"-2E3", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(looksLikeFloatingPoint(c.text), c.floating) << c.text;
    EXPECT_TRUE(doublesEqual(1.0, 1.0));
    EXPECT_FALSE(doublesEqual(1.0, 2.0));
}

TEST(NerioStreamOutputTest, Lists)
{
    std::ostringstream strings;
    // Strings are quoted and inner quotes escaped, so a quote inside an element cannot be taken
    // for its end.
    strings << std::vector<std::string>{"a", "b\"c"};
    EXPECT_EQ(strings.str(), "[\"a\", \"b\\\"c\"]");
    std::ostringstream words;
    words << std::vector<uint64_t>{1, 0xFF};
    EXPECT_EQ(words.str(), "[0x1, 0xFF]");
    std::ostringstream empty;
    empty << std::vector<uint64_t>{};
    EXPECT_EQ(empty.str(), "[]");
}

TEST(NerioPlatformUtilsTest, EnvironmentVariables)
{
    ::unsetenv("NERIO_TEST_U64");
    EXPECT_EQ(getEnvU64("NERIO_TEST_U64", 42), 42u);
    ::setenv("NERIO_TEST_U64", "0x20", 1);
    EXPECT_EQ(getEnvU64("NERIO_TEST_U64", 42), 32u);
    ::setenv("NERIO_TEST_U64", "12abc", 1);
    // The number is read up to the first character that does not fit, so "12abc" gives 12 and
    // "none" gives 0. The default applies to an unset variable, not to an unreadable one.
    EXPECT_EQ(getEnvU64("NERIO_TEST_U64", 42), 12u);
    ::setenv("NERIO_TEST_U64", "none", 1);
    EXPECT_EQ(getEnvU64("NERIO_TEST_U64", 42), 0u);
    ::unsetenv("NERIO_TEST_U64");
    EXPECT_EQ(getProcessId(), static_cast<uint32_t>(::getpid()));
}

TEST(NerioPlatformUtilsTest, ThreadNameKeepsFifteenCharacters)
{
    std::string seen;
    // The name is set and read on a separate thread, which leaves the test runner's own name
    // alone. Reading "seen" after join() is free of a data race.
    std::thread worker([&seen] {
        setCurrentThreadName("ZM Nerio Worker Thread");
        char name[32] = {};
        pthread_getname_np(pthread_self(), name, sizeof(name));
        seen = name;
    });
    worker.join();
    // Linux allows 15 characters plus the terminator and refuses longer names outright, so the
    // helper has to shorten the name before setting it.
    EXPECT_EQ(seen, "ZM Nerio Worker");
}

} // namespace
