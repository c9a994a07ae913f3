/*
 * Checks the string helpers by comparing literal inputs with the exact text they must give, mostly
 * in tables whose failure message carries the input or the row's name. Escaping is tested in both
 * directions: C escapes are read back into bytes, and bytes are written as escapes whose form
 * depends on the next character. Echoing is held to a stricter rule, with a byte limit and UTF-8
 * validation. Splitting, quoting, trimming, case, path and file checks follow. The tests share no
 * state, so they can run in any order.
 */
#include "host/text_utils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

// Malformed escapes give a result too: an unknown one keeps its letter, \x without digits yields a
// NUL byte, and a lone backslash at the end is dropped.
TEST(TextUtilsTest, UnescapeC)
{
    struct Case {
        std::string in, out;
    };
    // An octal escape takes at most three digits: in \1234 the value is 0123, which is 83 or 'S',
    // and the 4 stays as text. A hex escape ends at the first character that is no hex digit, so
    // \x4g is byte 4 and then g.
    const Case cases[] = {
        {"\\101\\x41\\q", "AAq"},
        {"a\\n\\t\\r\\a\\b\\f\\v", std::string("a\n\t\r\a\b\f\v")},
        {"\\\"\\\\", "\"\\"},
        {"\\x", std::string(1, '\0')},
        {"\\x4g", "\x04g"},
        {"\\1234", "S4"},
        {"end\\", "end"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zv::unescapeC(c.in), c.out) << c.in;
}

// A hex escape in C has no maximum length, so \x01 before an 'a' would be read as \x01a. Octal
// stops after three digits, which is why a following hex digit selects \001 while 'g' allows \x01.
TEST(TextUtilsTest, EscapeCharPicksOctalBeforeHexDigits)
{
    struct Case {
        char c, next;
        bool protect;
        const char* out;
    };
    // A next character of 0 stands for the end of the text. The double quote comes out in octal
    // even there, and '?' is escaped under protect just when another '?' follows, which keeps a
    // trigraph from forming.
    const Case cases[] = {
        {'\x01', 'a', false, "\\001"}, {'\x01', 'g', false, "\\x01"}, {'\n', 'x', false, "\\n"},
        {'\f', 0, false, "\\x0c"},     {'"', 0, false, "\\042"},     {'\'', 0, false, "\\'"},
        {'\\', 0, false, "\\\\"},      {'@', 0, false, "@"},         {'@', 0, true, "\\x40"},
        {'?', '?', true, "\\x3f"},     {'?', 'x', true, "?"},        {'?', '?', false, "?"},
        {'\xff', '0', false, "\\377"},
    };
    // The character is printed as a number because several of them are not printable.
    for (const Case& c : cases)
        EXPECT_EQ(zv::escapeChar(c.c, c.next, c.protect), c.out) << int(c.c);
    // The literal is in two pieces because the compiler would otherwise take the b as a further
    // digit of the hex escape.
    EXPECT_EQ(zv::escapeText("a\x01" "b", false), "a\\001b");
    // The first '?' sees another one after it and is escaped; the second sees the end and stays,
    // which is enough to break up the pair.
    EXPECT_EQ(zv::escapeText("??", true), "\\x3f?");
}

TEST(TextUtilsTest, Quoting)
{
    EXPECT_EQ(zv::quoteChar('\n', '\''), "'\\n'");
    // The two quoting helpers treat an inner double quote differently: quoteWith writes \042,
    // quoteText writes a backslash and the quote.
    EXPECT_EQ(zv::quoteWith("a\"b", '"'), "\"a\\042b\"");
    EXPECT_EQ(zv::quoteText("a\\b\"c"), "\"a\\\\b\\\"c\"");
    EXPECT_EQ(zv::quoteUnlessIdentifier("_id9"), "_id9");
    EXPECT_EQ(zv::quoteUnlessIdentifier("9id"), "\"9id\"");
    // An empty name is no identifier, so it is quoted and stays visible.
    EXPECT_EQ(zv::quoteUnlessIdentifier(""), "\"\"");
    // With the last argument true, join quotes just the pieces that are no identifiers: "b c" has
    // a space, a and d stay bare.
    EXPECT_EQ(zv::join({"a", "b c", "d"}, ", ", true), "a, \"b c\", d");
    EXPECT_EQ(zv::join({"a", "b c"}, "/", false), "a/b c");
    EXPECT_EQ(zv::join({}, ",", true), "");
}

// What a message echoes of a user's text stays one visible line of bounded
// length: control characters escaped, the rest as written, a long text cut
// before a whole character.
TEST(TextUtilsTest, EchoTextEscapesControlCharactersAndCutsLongTexts)
{
    struct Case {
        const char* name;
        std::string in;
        std::size_t limit;
        std::string out;
    };
    const std::string euro = "\xE2\x82\xAC"; // three bytes
    // The limit counts bytes of the input, not of the escaped output, and the dots come on top of
    // it. In the row with the three-byte character, byte 8 would fall inside it, so the cut moves
    // back to 7.
    const Case cases[] = {
        {"plain", "host.cpu=1", zv::echoLimit, "host.cpu=1"},
        {"NUL and SUB", std::string("a\0b\x1a", 4), zv::echoLimit, "a\\x00b\\x1a"},
        {"line ends and tab", "a\nb\r\t", zv::echoLimit, "a\\x0ab\\x0d\\x09"},
        {"DEL", "\x7f", zv::echoLimit, "\\x7f"},
        {"UTF-8 and quotes stay", euro + "'\"", zv::echoLimit, euro + "'\""},
        // A backslash is doubled: the four characters \x1b are not an ESC.
        {"a backslash", "a\\b", zv::echoLimit, "a\\\\b"},
        {"the characters of an escape", "no\\x1bsuch", zv::echoLimit, "no\\\\x1bsuch"},
        {"a backslash and an ESC", "\\\x1b", zv::echoLimit, "\\\\\\x1b"},
        {"a backslash at the limit", "ab\\", 3, "ab\\\\"},
        {"a backslash past the limit", "ab\\", 2, "ab..."},
        {"at the limit", std::string(8, 'x'), 8, std::string(8, 'x')},
        {"past the limit", std::string(9, 'x'), 8, std::string(8, 'x') + "..."},
        {"cut before a whole character", "abcdefg" + euro, 8, "abcdefg..."},
        {"the cut counts the text's bytes", std::string(9, '\0'), 8, [] {
             // Eight of the nine NUL bytes survive the cut and take four characters each, so 32
             // characters precede the dots.
             std::string out;
             for (int i = 0; i < 8; ++i)
                 out += "\\x00";
             return out + "...";
         }()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zv::echoText(c.in, c.limit), c.out) << c.name;
    // Called without a limit, the function applies echoLimit: one byte too many is cut off and
    // three dots are added.
    EXPECT_EQ(zv::echoText(std::string(zv::echoLimit + 1, 'y')).size(), zv::echoLimit + 3);
}

// Bytes a terminal could act on, or that are no text at all, are shown as
// \xhh whatever encoding they hide in; valid UTF-8 of printable characters
// stays. The cut never leaves a name as "..." alone.
TEST(TextUtilsTest, EchoTextEscapesC1ControlsAndBytesThatAreNoUtf8)
{
    struct Case {
        const char* name;
        std::string in;
        std::size_t limit;
        std::string out;
    };
    // Repeats one escape, to build expected texts too long to write out.
    const auto escapes = [](std::size_t count, const char* each) {
        std::string out;
        for (std::size_t i = 0; i < count; ++i)
            out += each;
        return out;
    };
    // Invalid sequences are escaped byte by byte, so 600 stray continuation bytes can be cut
    // exactly at the limit, with no whole character to step back over. After three ESC bytes a
    // limit of 4 falls inside the next character, and the cut goes back to 3.
    const Case cases[] = {
        {"CSI as UTF-8", "a\xC2\x9B" "2Jb", zv::echoLimit, "a\\xc2\\x9b2Jb"},
        {"the first C1 control", "\xC2\x80", zv::echoLimit, "\\xc2\\x80"},
        {"the first character past C1 stays", "\xC2\xA0", zv::echoLimit, "\xC2\xA0"},
        {"a bare CSI byte", "a\x9B" "2J", zv::echoLimit, "a\\x9b2J"},
        {"ESC and a C0 control", "x\x01\x1b[2Jy", zv::echoLimit, "x\\x01\\x1b[2Jy"},
        {"four bytes stay", "\xF0\x9F\x98\x80", zv::echoLimit, "\xF0\x9F\x98\x80"},
        {"the last character stays", "\xF4\x8F\xBF\xBF", zv::echoLimit, "\xF4\x8F\xBF\xBF"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", zv::echoLimit, "\\xf4\\x90\\x80\\x80"},
        {"a longer form of '/'", "\xC0\xAF", zv::echoLimit, "\\xc0\\xaf"},
        {"a longer form of three bytes", "\xE0\x80\xAF", zv::echoLimit, "\\xe0\\x80\\xaf"},
        {"a surrogate", "\xED\xA0\x80", zv::echoLimit, "\\xed\\xa0\\x80"},
        {"a character cut short by the end", "a\xE2\x82", zv::echoLimit, "a\\xe2\\x82"},
        {"a character cut short by another", "\xE2\x82" "b", zv::echoLimit, "\\xe2\\x82b"},
        {"bytes no UTF-8 begins with", "\xFE\xFF", zv::echoLimit, "\\xfe\\xff"},
        {"Latin-1 text", "caf\xE9", zv::echoLimit, "caf\\xe9"},
        {"600 continuation bytes", std::string(600, '\x80'), zv::echoLimit, escapes(zv::echoLimit, "\\x80") + "..."},
        {"a cut after escapes", std::string(3, '\x1b') + "\xE2\x82\xAC", 4, escapes(3, "\\x1b") + "..."},
        {"a whole character at the limit", "ab\xE2\x82\xAC", 5, "ab\xE2\x82\xAC"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zv::echoText(c.in, c.limit), c.out) << c.name;
}

// A separator inside quotes does not split, and a backslash keeps the quote after it from closing
// the run.
TEST(TextUtilsTest, SplitKeepsQuotedRunsTogether)
{
    struct Case {
        std::string text;
        bool trim, unquote;
        Strings pieces;
    };
    // Empty text gives no pieces at all, while a trailing separator gives an empty last piece. In
    // the last row the spaces must go before the backquotes can be seen as the outer characters.
    const Case cases[] = {
        {"", false, false, {}},
        {"a,b", false, false, {"a", "b"}},
        {"a,", false, false, {"a", ""}},
        {"a,,b", false, false, {"a", "", "b"}},
        {" a , b ", true, false, {"a", "b"}},
        {"\"x,y\",'p,q'", false, false, {"\"x,y\"", "'p,q'"}},
        {"\"x,y\",'p,q'", false, true, {"x,y", "p,q"}},
        {"\"a\\\",b\",c", false, false, {"\"a\\\",b\"", "c"}},
        {" `k` ", true, true, {"k"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zv::split(c.text, ',', c.trim, c.unquote), c.pieces) << c.text;
}

TEST(TextUtilsTest, SmallHelpers)
{
    // Trimming works in place and covers form feed and vertical tab too; the inner space stays.
    std::string t = " \t\r\n x y \f\v";
    zv::trim(t);
    EXPECT_EQ(t, "x y");
    EXPECT_EQ(zv::unquote("\"q\""), "q");
    EXPECT_EQ(zv::unquote("'q\""), "'q\"");
    // A single quote character is both first and last, yet it is no pair and must not be stripped.
    EXPECT_EQ(zv::unquote("\""), "\"");
    EXPECT_EQ(zv::unquote("xqx"), "xqx");
    EXPECT_EQ(zv::toLower("AbC1"), "abc1");
    EXPECT_EQ(zv::toUpper("AbC1"), "ABC1");
    EXPECT_EQ(zv::commonPrefix("abcd", "abxd"), "ab");
    EXPECT_EQ(zv::commonSuffix("abcd", "xbcd"), "bcd");
    EXPECT_EQ(zv::commonSuffix("", "x"), "");
    // Both slash kinds separate, and the last of either one counts.
    EXPECT_EQ(zv::baseName("a/b\\c/d.txt"), "d.txt");
    EXPECT_EQ(zv::baseName("a\\b\\c.txt"), "c.txt");
    EXPECT_EQ(zv::baseName("plain"), "plain");
    std::string path = "a\\b\\c";
    zv::backslashesToSlashes(path);
    EXPECT_EQ(path, "a/b/c");
    // A folder counts as existing, not just a regular file.
    EXPECT_TRUE(zv::fileExists("/"));
    EXPECT_FALSE(zv::fileExists("/no/such/velmora/file"));
}

} // namespace
