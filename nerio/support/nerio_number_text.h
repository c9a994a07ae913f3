// Numbers of any size given as text, as tools type them for resource
// values: an optional sign, a base prefix ("0x", "0b", a leading 0 for
// octal), digits, and in decimal a binary-multiple suffix (k, m, g, t, p).
#pragma once

#include "nerio/support/nerio_error_code.h"

#include <cstdint>
#include <string>
#include <vector>

namespace nerio {
namespace r0main {

// The value as words, least significant first, negative values in two's
// complement: ceil(limbs / 2) words of the 32-bit limbs the number needs.
// Answers E_invalid_numeric_value, leaving `words` untouched, for a text
// without digits, with anything but blanks after the number, or with a
// minus sign while rejectNegative is set.
NerioErrorCode parseNumberText(const std::string& text, std::vector<uint64_t>& words, bool rejectNegative);

} // namespace r0main
} // namespace nerio
