/*
 * Matches a filter against a text by walking both with one index each, going back only to the
 * latest '*' on a mismatch.
 */
#include "gen/peripherals/tavel_uart_pattern.h"

#include <cstring>

namespace IoT_Velmora_NMS {

namespace {

// The length of the element at pattern[p] when it matches c, else 0.
size_t matchElement(const char* pattern, size_t length, size_t p, char c)
{
    if (pattern[p] == '?')
        return 1;
    if (pattern[p] == '\\') {
        if (p + 1 >= length)
            return 0;
        // The backslash and its character are consumed together, so "\*" steps by 2 over a literal
        // star.
        return pattern[p + 1] == c ? 2 : 0;
    }
    return pattern[p] == c ? 1 : 0;
}

} // namespace

bool tavelUartWildcardMatch(const char* pattern, const char* text)
{
    if (!pattern || !text)
        return false;
    const size_t patternLength = std::strlen(pattern);
    const size_t textLength = std::strlen(text);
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
            const size_t step = matchElement(pattern, patternLength, p, text[t]);
            if (step != 0) {
                p += step;
                ++t;
                continue;
            }
        }
        // The latest '*' takes one more character and the rest is tried again: "*ab" on "aab"
        // fails at the second 'a', restarts with t = 1 and matches. A star that has reached the
        // end of the text has nothing more to take.
        if (starPattern == std::string::npos || starText >= textLength)
            return false;
        p = starPattern;
        t = ++starText;
    }
}

bool tavelUartMatchesPattern(const std::string& pattern, const std::string& text)
{
    if (pattern.empty())
        return true;
    if (pattern[0] == '=')
        return tavelUartWildcardMatch(pattern.c_str() + 1, text.c_str());
    if (text.find(pattern) != std::string::npos)
        return true;
    // This form must cover the whole text: "a?c" matches "abc" but not "xabc".
    return tavelUartWildcardMatch(pattern.c_str(), text.c_str());
}

} // namespace IoT_Velmora_NMS
