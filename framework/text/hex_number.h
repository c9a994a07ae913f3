#ifndef VELMORA_FRAMEWORK_TEXT_HEX_NUMBER_H
#define VELMORA_FRAMEWORK_TEXT_HEX_NUMBER_H

// A text that is one unsigned 32-bit hexadecimal number as a whole: blanks
// before it skipped, an optional "0x" or "0X", then at least one digit and
// nothing else. Texts a user writes in hexadecimal without C's rules (the
// placeholder peripheral's address and identification strings).

#include <cstdint>
#include <string>

namespace ke {

// True with `value` set when the text is such a number; false (value
// untouched) when it is empty, has no digit, has other characters or does
// not fit in 32 bits.
bool parseHex32(const std::string& text, std::uint32_t& value);

}  // namespace ke

#endif
