// Glob matching of names: '*', '?', classes "[a-c]" / "[!x]" and '\'
// escapes, byte by byte and case-sensitive. Malformed patterns mismatch.
#pragma once

#include <string>

namespace nerio {
namespace r0main {

bool wildcardMatch(const std::string& pattern, const std::string& text);
bool wildcardMatch(const char* pattern, const char* text);

} // namespace r0main
} // namespace nerio
