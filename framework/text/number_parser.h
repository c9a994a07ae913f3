#ifndef VELMORA_FRAMEWORK_TEXT_NUMBER_PARSER_H
#define VELMORA_FRAMEWORK_TEXT_NUMBER_PARSER_H

// Blank-delimited tokens and C-notation unsigned numbers read out of a span
// [start, end) of a string. An end of npos means the end of the string; a
// result position equal to the caller's end means nothing more follows.

#include <cstddef>
#include <cstdint>
#include <string>

namespace ke {

struct TextToken {
    std::size_t start = 0;   // first character of the token
    std::size_t length = 0;  // 0: no token
    std::size_t next = 0;    // first non-blank after the token, or the caller's end
    bool followed = false;   // the token ended at a blank inside the span
};

struct NumberParse : TextToken {
    std::uint64_t value = 0;  // valid only when `ok`
    bool ok = false;
    bool overflow = false;  // a number too large for 64 bits
};

struct SpanNumber {
    bool isNumber = false;
    std::uint64_t value = 0;
};

TextToken nextToken(const std::string& text, std::size_t start, std::size_t end);

// The number at the start of the next token. With `allowTrailing` the number
// may be followed directly by other characters of its token ('1' in "1-10").
NumberParse parseNumber(const std::string& text, std::size_t start, std::size_t end,
                        bool allowTrailing);
NumberParse parseNumber(const std::string& text, std::size_t start, std::size_t end);

// A span that must be one number as a whole.
SpanNumber readSpanNumber(const std::string& text, std::size_t start, std::size_t end);

}  // namespace ke

#endif
