// JSON string escaping, shared by the text writer and every Nerio text
// that quotes a name: '"', '\\' and the usual control characters get their
// short escapes, every other byte outside 0x20-0x7E a \u00XX escape.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>

namespace nerio {
namespace r0main {

// withQuotes encloses the text in double quotes.
std::string jsonQuoteString(const std::string& text, bool withQuotes);
void writeJsonString(std::ostream& out, const char* data, size_t length, bool withQuotes);

} // namespace r0main
} // namespace nerio
