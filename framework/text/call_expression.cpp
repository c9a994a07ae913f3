#include "framework/text/call_expression.h"

#include <algorithm>
#include <ostream>
#include <stdexcept>

#include "framework/text/char_classes.h"

namespace ke {

using textchars::isBlank;

namespace {

std::size_t skip(const std::string& text, std::size_t i, std::size_t e) {
    while (i < e && isBlank(text[i])) ++i;
    return i;
}

// The messages end in a blank and their length shifts the caret line, so
// that the caret stands under the echoed text.
void report(std::ostream* err, const std::string& message, const std::string& text,
            std::size_t s, std::size_t e, std::size_t at) {
    if (!err) return;
    *err << message << text.substr(s, e - s) << "\n"
         << std::string(message.size() + (at - s), ' ') << "^--- HERE\n";
}

}  // namespace

TextSpan makeTextSpan(const std::string& text, std::size_t begin, std::size_t end) {
    if (begin > text.size()) throw std::out_of_range("makeTextSpan: begin beyond the text");
    TextSpan span;
    span.begin = begin;
    span.end = std::max(begin, std::min(end, text.size()));
    span.text = text.substr(begin, span.end - begin);
    return span;
}

ParseResult parseCallExpression(const std::string& text, std::vector<CallExpression>& expressions,
                                std::ostream* err, std::size_t start, std::size_t end) {
    const std::size_t e = std::min(end, text.size());
    const std::size_t s0 = start;
    std::size_t i = skip(text, s0, e);
    if (i >= e) return {true, end};
    for (;;) {
        const std::size_t s = i;
        std::size_t open = s;
        while (open < e && text[open] != '(') ++open;
        if (open >= e) {
            report(err, "Expected to find '(' : ", text, s0, e, e);
            return {false, end};
        }
        std::size_t j = open;
        while (j > s && isBlank(text[j - 1])) --j;
        if (j == s) {
            report(err, "Expected to find name : ", text, s0, e, s);
            return {false, s == e ? end : s};
        }
        CallExpression expression;
        expression.name = makeTextSpan(text, s, j);
        expressions.push_back(std::move(expression));
        CallExpression& current = expressions.back();

        std::size_t k = skip(text, open + 1, e);
        std::size_t a = k;
        std::size_t m = a;
        int depth = 0;
        for (;;) {
            if (k >= e) {
                report(err, "Expected ')': ", text, s0, e, e);
                expressions.pop_back();
                return {false, end};
            }
            const char c = text[k];
            if (isBlank(c)) {
                // blanks never end an argument's text
            } else if (c == '(') {
                ++depth;
                m = k + 1;
            } else if (c == ')') {
                if (depth == 0) {
                    current.args.push_back(makeTextSpan(text, a, m));
                    ++k;
                    break;
                }
                --depth;
                m = k + 1;
            } else if (c == ',' && depth == 0) {
                current.args.push_back(makeTextSpan(text, a, m));
                k = skip(text, k + 1, e);
                a = m = k;
                continue;
            } else {
                m = k + 1;
            }
            ++k;
        }

        std::size_t n = skip(text, k, e);
        if (n >= e) return {true, end};
        if (text[n] != ',') {
            report(err, "Expected ',': ", text, s0, e, n);
            return {false, n};
        }
        n = skip(text, n + 1, e);
        if (n >= e) {
            report(err, "Expected more after ',': ", text, s0, e, e);
            return {false, end};
        }
        i = n;
    }
}

std::ostream& printCallExpression(std::ostream& os, const CallExpression& expression) {
    os << expression.name.text << "(";
    const char* separator = "";
    for (const TextSpan& arg : expression.args) {
        os << separator << arg.text;
        separator = ", ";
    }
    return os << ")";
}

}  // namespace ke
