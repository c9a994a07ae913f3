// Text helpers of the Nerio library. Byte-wise and locale-free unless
// stated; user input (name patterns, option values) goes through them.
#pragma once

#include <cstdarg>
#include <string>
#include <vector>

namespace nerio {
namespace r0main {

// Pieces between separators; maxSplits <= 0 means no limit. Pieces left
// out by skipEmpty still count towards maxSplits.
std::vector<std::string> splitString(const std::string& text, char separator, int maxSplits = 0,
                                     bool trimPieces = false, bool skipEmpty = false);
std::string joinStrings(const std::vector<std::string>& list, const std::string& separator);
// Strips " \t\n\r\v" (not form feed) from both ends.
std::string trimString(const std::string& text);
std::string toLower(std::string text);
bool equalsIgnoreCase(const std::string& a, const std::string& b);
bool startsWithIgnoreCase(const std::string& text, const std::string& prefix);
bool startsWith(const std::string& text, const std::string& prefix);
bool contains(const std::string& text, const std::string& part);
bool equals(const char* a, const std::string& b);
// "component.cpu" has the prefix "component"; "componentX" does not.
bool hasNamePrefix(const std::string& name, const std::string& prefix);
void replaceAll(std::string& text, const std::string& from, const std::string& to);
std::string makeIdentifier(const std::string& name);
bool isValidUtf8(const std::string& text);
// printf into a string of any length.
std::string stringvprintf(const char* format, va_list args);

} // namespace r0main
} // namespace nerio
