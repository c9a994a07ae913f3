#ifndef VELMORA_FRAMEWORK_TEXT_BIT_FIELD_H
#define VELMORA_FRAMEWORK_TEXT_BIT_FIELD_H

// Bit-field specifications checked into fields, assignments
// ('a[7:4]=b[3:0]') and comma-separated lists of assignments. Errors are
// written to `err` with an echo of the text and a "^-- HERE" pointer line.

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "framework/text/parse_result.h"

namespace ke {

struct BitSpecPart {
    bool present = false;
    std::size_t pos = 0;
    std::size_t len = 0;
    std::uint64_t value = 0;
    bool isNumber = false;
};

struct BitField {
    BitSpecPart field;
    BitSpecPart msb;
    BitSpecPart lsb;
};

struct BitAssignment {
    BitField lhs;
    BitField rhs;
};

ParseResult parseBitField(std::ostream& err, const std::string& text, BitField& field,
                          std::size_t start = 0, std::size_t end = std::string::npos);
ParseResult parseBitAssignment(std::ostream& err, const std::string& text,
                               BitAssignment& assignment, std::size_t start = 0,
                               std::size_t end = std::string::npos);
// Appends the assignments read; stops with success at the first character
// that is neither part of an assignment nor a ','.
ParseResult parseBitAssignmentList(std::ostream& err, const std::string& text,
                                   std::vector<BitAssignment>& list, std::size_t start = 0,
                                   std::size_t end = std::string::npos);

std::ostream& printBitSpecPart(std::ostream& os, const BitSpecPart& part, const std::string& text);
std::ostream& printBitField(std::ostream& os, const BitField& field, const std::string& text);
std::ostream& printBitAssignment(std::ostream& os, const BitAssignment& assignment,
                                 const std::string& text);
std::ostream& printBitAssignmentList(std::ostream& os, const std::vector<BitAssignment>& list,
                                     const std::string& text);

}  // namespace ke

#endif
