#ifndef VELMORA_FRAMEWORK_TEXT_STRING_FUNCTIONS_H
#define VELMORA_FRAMEWORK_TEXT_STRING_FUNCTIONS_H

// The framework's own string functions, shared by its parsers, printers and
// generators. They work on bytes and never depend on the locale. (The host
// layer has text helpers with other rules; these are the framework's.)

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "framework/text/parse_result.h"

namespace ke {

// `text` as a C string literal. With `splitLines` each line feed closes the
// literal and opens a new one on the next line.
std::string quoteCString(const std::string& text, bool splitLines);

// `text` turned into a C identifier: other bytes become '_', a leading digit
// gets a '_' in front, and the empty text gives "_".
std::string makeIdentifier(const std::string& text);

bool isIdentifier(const std::string& text);

// Identifiers joined by "::" over [start, end).
ParseResult parseQualifiedName(const std::string& text, std::size_t start = 0,
                               std::size_t end = std::string::npos);

// A protocol name such as "Qor::Builtin.ControlProtocol": qualified name,
// '.', identifier, covering the whole span.
ParseResult parseProtocolName(const std::string& text, std::size_t start = 0,
                              std::size_t end = std::string::npos);

// "0x" and 16 hexadecimal digits; the stream's settings are left as found.
std::ostream& printHex64(std::ostream& os, std::uint64_t value);

// Removes leading and trailing spaces, tabs and line feeds.
void trim(std::string& text);

// Cuts `text` at every character of `delimiters`.
void splitString(const std::string& text, const std::string& delimiters, bool skipEmpty,
                 std::vector<std::string>& pieces, bool append = false);

void replaceAll(std::string& text, const std::string& pattern, const std::string& replacement);
unsigned replaceAllCounted(std::string& text, const std::string& pattern,
                           const std::string& replacement);

bool startsWith(const std::string& text, const std::string& prefix);
bool endsWith(const std::string& text, const std::string& suffix);

// Cuts `text` down to the longest prefix it shares with `other`.
void keepCommonPrefix(std::string& text, const std::string& other);

// Index of the first `c` in [from, to), or `to`.
std::size_t findChar(const std::string& text, std::size_t from, std::size_t to, char c);

// Index of the first character in [from, to) that is not a blank, or `to`.
std::size_t skipBlanks(const std::string& text, std::size_t from, std::size_t to);

// Removes spaces and tabs before every line feed and at the end.
void stripTrailingBlanks(std::string& text);

}  // namespace ke

#endif
