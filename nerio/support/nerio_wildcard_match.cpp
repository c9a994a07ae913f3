#include "nerio/support/nerio_wildcard_match.h"

#include <cstring>

namespace nerio {
namespace r0main {

namespace {

// Matches the single-byte element at pattern[p] against c. Returns the
// element's length in the pattern, or 0 when it does not match (a
// malformed element never matches).
size_t matchElement(const char* pattern, size_t length, size_t p, unsigned char c, WildcardClasses classes)
{
    const char head = pattern[p];
    if (head == '?')
        return 1;
    if (head == '\\') {
        if (p + 1 >= length)
            return 0;
        return static_cast<unsigned char>(pattern[p + 1]) == c ? 2 : 0;
    }
    if (head != '[' || classes == WildcardClasses::None)
        return static_cast<unsigned char>(head) == c ? 1 : 0;

    size_t i = p + 1;
    bool negate = false;
    if (i < length && pattern[i] == '!') {
        negate = true;
        ++i;
    }
    bool first = true;
    bool matched = false;
    for (;;) {
        if (i >= length)
            return 0; // no closing ']'
        const unsigned char member = static_cast<unsigned char>(pattern[i]);
        if (member == ']' && !first)
            break;
        first = false;
        if (i + 2 < length && pattern[i + 1] == '-' && pattern[i + 2] != ']') {
            const unsigned char upper = static_cast<unsigned char>(pattern[i + 2]);
            if (c >= member && c <= upper)
                matched = true;
            i += 3;
        } else {
            if (c == member)
                matched = true;
            ++i;
        }
    }
    return matched != negate ? i + 1 - p : 0;
}

// Each '*' is retried from the last star only: the same answers as trying
// every split recursively, without exponential time on hostile patterns.
bool match(const char* pattern, size_t patternLength, const char* text, size_t textLength, WildcardClasses classes)
{
    size_t p = 0;
    size_t t = 0;
    size_t starPattern = std::string::npos;
    size_t starText = 0;
    for (;;) {
        if (p < patternLength && pattern[p] == '*') {
            starPattern = ++p;
            starText = t;
            continue;
        }
        if (p == patternLength) {
            if (t == textLength)
                return true;
        } else if (t < textLength) {
            const size_t step = matchElement(pattern, patternLength, p, static_cast<unsigned char>(text[t]), classes);
            if (step != 0) {
                p += step;
                ++t;
                continue;
            }
        }
        if (starPattern == std::string::npos || starText >= textLength)
            return false;
        p = starPattern;
        t = ++starText;
    }
}

} // namespace

bool wildcardMatch(const std::string& pattern, const std::string& text, WildcardClasses classes)
{
    return match(pattern.data(), pattern.size(), text.data(), text.size(), classes);
}

bool wildcardMatch(const char* pattern, const char* text, WildcardClasses classes)
{
    if (!pattern || !text)
        return false;
    return match(pattern, std::strlen(pattern), text, std::strlen(text), classes);
}

} // namespace r0main
} // namespace nerio
