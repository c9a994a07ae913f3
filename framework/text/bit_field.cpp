#include "framework/text/bit_field.h"

#include <algorithm>
#include <ostream>

#include "framework/text/bit_range_lexer.h"
#include "framework/text/number_parser.h"
#include "framework/text/string_functions.h"

namespace ke {

namespace {

ParseResult fail(std::ostream& err, const char* message, const std::string& text,
                 std::size_t end, std::size_t at) {
    const std::size_t pointer = std::min(at, text.size());
    err << message << ":-\n"
        << "    " << text << "\n"
        << "    " << std::string(pointer, ' ') << "^-- HERE\n";
    return {false, pointer == text.size() ? end : pointer};
}

BitSpecPart makePart(const std::string& text, std::size_t pos, std::size_t len) {
    BitSpecPart part;
    part.present = true;
    part.pos = pos;
    part.len = len;
    const SpanNumber n = readSpanNumber(text, pos, pos + len);
    part.isNumber = n.isNumber;
    part.value = n.value;
    return part;
}

BitSpecPart makePart(std::size_t pos, std::size_t len, bool isNumber, std::uint64_t value) {
    BitSpecPart part;
    part.present = true;
    part.pos = pos;
    part.len = len;
    part.isNumber = isNumber;
    part.value = value;
    return part;
}

}  // namespace

ParseResult parseBitField(std::ostream& err, const std::string& text, BitField& field,
                          std::size_t start, std::size_t end) {
    const BitSpec spec = lexBitSpec(text, start, end);
    if (spec.open) return fail(err, "Expected ']'", text, end, spec.trailing);
    if (spec.fieldLen == 0) return fail(err, "Expected a field name", text, end, spec.fieldPos);
    field.field = makePart(text, spec.fieldPos, spec.fieldLen);
    if (!spec.closed) return {true, spec.trailing};
    if (spec.msbLen == 0)
        return fail(err, "Field's MSB expression should be non-zero in length", text, end,
                    spec.msbPos);
    field.msb = makePart(spec.msbPos, spec.msbLen, spec.msbIsNumber, spec.msbValue);
    if (!spec.hasColon) return {true, spec.trailing};
    if (spec.lsbLen == 0)
        return fail(err, "Field's LSB expression should be non-zero in length", text, end,
                    spec.lsbPos);
    field.lsb = makePart(spec.lsbPos, spec.lsbLen, spec.lsbIsNumber, spec.lsbValue);
    return {true, spec.trailing};
}

ParseResult parseBitAssignment(std::ostream& err, const std::string& text,
                               BitAssignment& assignment, std::size_t start, std::size_t end) {
    const ParseResult left = parseBitField(err, text, assignment.lhs, start, end);
    if (!left.ok) return left;
    const std::size_t p = left.pos;
    if (p == end || p >= text.size())
        return fail(err, "Expected '=' but found end of string!", text, end, p);
    if (text[p] == '=') return parseBitField(err, text, assignment.rhs, p + 1, end);
    return fail(err, "Expected '='", text, end, p);
}

ParseResult parseBitAssignmentList(std::ostream& err, const std::string& text,
                                   std::vector<BitAssignment>& list, std::size_t start,
                                   std::size_t end) {
    std::size_t from = start;
    for (;;) {
        BitAssignment assignment;
        const ParseResult r = parseBitAssignment(err, text, assignment, from, end);
        if (!r.ok) return r;
        list.push_back(assignment);
        if (r.pos == end || r.pos >= text.size()) return {true, end};
        if (text[r.pos] != ',') return {true, r.pos};
        from = r.pos + 1;
    }
}

std::ostream& printBitSpecPart(std::ostream& os, const BitSpecPart& part, const std::string& text) {
    if (!part.present) return os;
    if (part.isNumber) return printHex64(os, part.value);
    if (part.pos < text.size()) os << text.substr(part.pos, part.len);
    return os;
}

std::ostream& printBitField(std::ostream& os, const BitField& field, const std::string& text) {
    printBitSpecPart(os, field.field, text);
    if (field.msb.present) printBitSpecPart(os << '[', field.msb, text);
    if (field.lsb.present) printBitSpecPart(os << ':', field.lsb, text);
    if (field.msb.present || field.lsb.present) os << ']';
    return os;
}

std::ostream& printBitAssignment(std::ostream& os, const BitAssignment& assignment,
                                 const std::string& text) {
    const bool partial = !(assignment.lhs.field.present && assignment.rhs.field.present);
    if (partial) os << "partial:[";
    printBitField(os, assignment.lhs, text);
    os << '=';
    printBitField(os, assignment.rhs, text);
    if (partial) os << "]";
    return os;
}

std::ostream& printBitAssignmentList(std::ostream& os, const std::vector<BitAssignment>& list,
                                     const std::string& text) {
    const char* separator = "";
    for (const BitAssignment& a : list) {
        os << separator;
        printBitAssignment(os, a, text);
        separator = ", ";
    }
    return os;
}

}  // namespace ke
