#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Text utilities of the platform layer, on byte strings. Prefix and suffix
// tests, replacing and identifier checks are the framework's
// (framework/text); these are the C-escape, quoting and path helpers the
// platform layer itself needs.
namespace zv {

// Resolves C escapes (octal, \a \b \f \n \r \t \v, \x with up to two hex
// digits, anything else literally); a trailing lone backslash is dropped.
std::string unescapeC(const std::string& text);
// One character as C source text. `next` is the character that follows it
// (decides between octal and hex form); `protect` also escapes '@' and the
// first '?' of "??".
std::string escapeChar(char c, char next, bool protect);
std::string escapeText(const std::string& text, bool protect);
// `delimiter`, the escaped text, `delimiter`.
std::string quoteChar(char c, char delimiter);
std::string quoteWith(const std::string& text, char delimiter);
// Doubles backslashes, escapes double quotes, surrounds with double quotes.
std::string quoteText(const std::string& text);
// The text itself when it is a C identifier, otherwise quoteText.
std::string quoteUnlessIdentifier(const std::string& text);
std::string join(const std::vector<std::string>& items, const std::string& separator, bool quote);
void backslashesToSlashes(std::string& text);
// Splits at `separator` outside quoted runs ('...' or "..."; a backslash in
// a run skips the next character). An empty text gives no element.
std::vector<std::string> split(const std::string& text, char separator, bool trimPieces,
                               bool unquotePieces);
// Removes leading and trailing white space, in place.
void trim(std::string& text);
// Strips one pair of matching "", '' or `` around the text.
std::string unquote(const std::string& text);
std::string toLower(const std::string& text);
std::string toUpper(const std::string& text);
std::string commonPrefix(const std::string& a, const std::string& b);
std::string commonSuffix(const std::string& a, const std::string& b);
// The part after the last '/', else after the last '\\', else the whole text.
std::string baseName(const std::string& path);
bool fileExists(const std::string& path);

// Texts longer than this are cut when a message echoes them.
constexpr std::size_t echoLimit = 512;
// A user's text (a name, a value, a line of a file) as a message echoes it,
// so that the message stays one line of visible text that sends a terminal
// no command: printable ASCII and valid UTF-8 stay as they are; every other
// byte is shown as \xhh: the C0 and C1 controls (U+0080 to U+009F too,
// 0x9B being a terminal's escape introducer), DEL and bytes that are no
// part of valid UTF-8; a backslash is shown as \\, so that what reads as
// an escape is one. Past `limit` bytes of the text it is cut before the
// character that would pass it, and "..." follows. Every message that shows
// a user's text shows it through this one function.
std::string echoText(const std::string& text, std::size_t limit = echoLimit);

} // namespace zv
