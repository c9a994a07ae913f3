#include "framework/text/bit_range_lexer.h"

#include <algorithm>
#include <ostream>

#include "framework/text/char_classes.h"
#include "framework/text/number_parser.h"
#include "framework/text/string_functions.h"

namespace ke {

using textchars::isBlank;

namespace {

std::size_t skip(const std::string& text, std::size_t i, std::size_t e) {
    while (i < e && isBlank(text[i])) ++i;
    return i;
}

// Scans an MSB or LSB expression from `i`: brackets nest, blanks do not
// extend the length. Stops at ']' at depth 0, or at ':' at depth 0 when
// `colonEnds`; returns the stop index (e when the text ran out).
std::size_t scanExpression(const std::string& text, std::size_t i, std::size_t e, bool colonEnds,
                           std::size_t pos, std::size_t& len) {
    int depth = 0;
    for (; i < e; ++i) {
        const char c = text[i];
        if (c == ']' && depth == 0) return i;
        if (c == ':' && depth == 0 && colonEnds) return i;
        if (isBlank(c)) continue;
        if (c == '[') ++depth;
        else if (c == ']') --depth;
        len = i + 1 - pos;
    }
    return e;
}

std::string piece(const std::string& text, std::size_t pos, std::size_t len) {
    if (pos >= text.size()) return std::string();
    return text.substr(pos, len);
}

}  // namespace

BitSpec lexBitSpec(const std::string& text, std::size_t start, std::size_t end) {
    // Never read past the text, whatever end the caller gives.
    const std::size_t e = std::min(end, text.size());
    BitSpec s;
    s.fieldPos = s.msbPos = s.lsbPos = s.trailing = end;

    std::size_t i = skip(text, start, e);
    if (i >= e) return s;
    s.hasField = true;
    s.fieldPos = i;
    while (i < e && !isBlank(text[i]) && text[i] != '[' && text[i] != ']' && text[i] != '=' &&
           text[i] != ',')
        ++i;
    s.fieldLen = i - s.fieldPos;
    if (i >= e) return s;
    i = skip(text, i, e);
    if (i >= e) return s;
    if (text[i] != '[') {
        s.trailing = i;
        return s;
    }
    s.open = true;
    i = skip(text, i + 1, e);
    if (i >= e) return s;

    s.hasMsb = true;
    s.msbPos = i;
    i = scanExpression(text, i, e, true, s.msbPos, s.msbLen);
    if (i >= e) return s;
    const SpanNumber msb = readSpanNumber(text, s.msbPos, s.msbPos + s.msbLen);
    s.msbIsNumber = msb.isNumber;
    s.msbValue = msb.value;
    if (text[i] == ':') {
        s.hasColon = true;
        i = skip(text, i + 1, e);
        if (i >= e) return s;
        s.lsbPos = i;
        i = scanExpression(text, i, e, false, s.lsbPos, s.lsbLen);
        if (i >= e) return s;
        const SpanNumber lsb = readSpanNumber(text, s.lsbPos, s.lsbPos + s.lsbLen);
        s.lsbIsNumber = lsb.isNumber;
        s.lsbValue = lsb.value;
    } else {
        s.lsbPos = i;
        s.lsbLen = 0;
    }
    s.closed = true;
    s.open = false;
    i = skip(text, i + 1, e);
    s.trailing = i < e ? i : end;
    return s;
}

std::ostream& printBitSpec(std::ostream& os, const BitSpec& spec, const std::string& text) {
    if (spec.closed) os << "bitspec: ";
    if (spec.open) os << "mismatched: ";
    if (spec.hasField) {
        os << "field:";
        if (spec.fieldLen == 0) os << "(null)";
        else os << piece(text, spec.fieldPos, spec.fieldLen);
    }
    if (spec.hasMsb) {
        if (spec.msbLen == 0) {
            os << " msb:(null)";
        } else {
            os << " msb:" << piece(text, spec.msbPos, spec.msbLen);
            if (spec.msbIsNumber) printHex64(os << "(", spec.msbValue) << ")";
        }
    }
    if (spec.hasColon) {
        if (spec.lsbLen == 0) {
            os << " lsb:(null)";
        } else {
            os << " lsb:" << piece(text, spec.lsbPos, spec.lsbLen);
            if (spec.lsbIsNumber) printHex64(os << "(", spec.lsbValue) << ")";
        }
    }
    if (spec.trailing < text.size()) os << " trailing:" << text.substr(spec.trailing);
    return os;
}

}  // namespace ke
