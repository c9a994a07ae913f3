// Glob matching of names: '*', '?', classes "[a-c]" / "[!x]" and '\'
// escapes, byte by byte and case-sensitive. Malformed patterns mismatch.
#pragma once

#include <string>

namespace nerio {
namespace r0main {

// Which elements a pattern may hold besides '*', '?' and '\' escapes.
enum class WildcardClasses {
    Bracketed, // "[a-c]", "[!x]"
    None,      // '[' is an ordinary character
};

bool wildcardMatch(const std::string& pattern, const std::string& text,
                   WildcardClasses classes = WildcardClasses::Bracketed);
bool wildcardMatch(const char* pattern, const char* text, WildcardClasses classes = WildcardClasses::Bracketed);

} // namespace r0main
} // namespace nerio
