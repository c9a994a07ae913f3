#ifndef VELMORA_FRAMEWORK_TEXT_CALL_EXPRESSION_H
#define VELMORA_FRAMEWORK_TEXT_CALL_EXPRESSION_H

// Flat call expressions: 'name(arg, arg), name(...)'. Arguments stay text;
// parentheses nested inside an argument belong to it. Errors are written
// with an echo of the text and a "^--- HERE" pointer line.

#include <cstddef>
#include <iosfwd>
#include <string>
#include <vector>

#include "framework/text/parse_result.h"

namespace ke {

struct TextSpan {
    std::string text;       // copy of the span's characters
    std::size_t begin = 0;  // indices into the source text
    std::size_t end = 0;    // exclusive
};

struct CallExpression {
    TextSpan name;
    std::vector<TextSpan> args;
};

// Appends the expressions read to `expressions`; `err` may be null.
ParseResult parseCallExpression(const std::string& text, std::vector<CallExpression>& expressions,
                                std::ostream* err, std::size_t start = 0,
                                std::size_t end = std::string::npos);

// The substring [begin, min(end, size)); a `begin` beyond the text throws
// std::out_of_range.
TextSpan makeTextSpan(const std::string& text, std::size_t begin, std::size_t end);

std::ostream& printCallExpression(std::ostream& os, const CallExpression& expression);

}  // namespace ke

#endif
