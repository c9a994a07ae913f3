#ifndef VELMORA_FRAMEWORK_TEXT_BIT_SPEC_H
#define VELMORA_FRAMEWORK_TEXT_BIT_SPEC_H

// The lexer of bit-field specifications: 'name', 'name[bit]' or
// 'name[msb:lsb]', where msb and lsb are numbers or expression texts that
// may hold nested brackets.

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>

namespace ke {

struct BitSpec {
    bool closed = false;    // a '[' part was closed by ']'
    bool open = false;      // a '[' was seen and not closed
    bool hasField = false;  // a field name starts in the span
    bool hasMsb = false;    // something follows the '['
    bool hasColon = false;  // a ':' separates MSB and LSB
    std::size_t fieldPos = 0, fieldLen = 0;
    std::size_t msbPos = 0, msbLen = 0;  // trailing blanks not counted
    std::size_t lsbPos = 0, lsbLen = 0;
    bool msbIsNumber = false, lsbIsNumber = false;
    std::uint64_t msbValue = 0, lsbValue = 0;
    std::size_t trailing = 0;  // first non-blank after the bit spec, or the caller's end
};

// Lexes the bit spec at the start of [start, end); an `end` beyond the
// text counts as its size. Positions not found stay at the caller's end.
BitSpec lexBitSpec(const std::string& text, std::size_t start = 0,
                   std::size_t end = std::string::npos);

std::ostream& printBitSpec(std::ostream& os, const BitSpec& spec, const std::string& text);

}  // namespace ke

#endif
