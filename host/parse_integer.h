#pragma once

#include <cstdint>

namespace ke {

// Reads an integer from `text`. Base 0 picks it by prefix: "0x" 16, "0b" 2, a
// leading "0" 8, otherwise 10. In base 10 one suffix k, m, g, t or p (any
// case) scales by 2^10 ... 2^50. Other bases are used as given: the digits
// are 0-9 and the letters (a = 10 ... z = 35, either case) whose value is
// below the base, so base 1 reads only zeros and a base of 0 or less reads
// no digit. Never fails: arithmetic wraps, a text without digits gives 0.
// `end`, when given, receives the position after the last character
// consumed.
int64_t parseInteger(const char* text, const char** end = nullptr, int base = 0);

// The value of `c` as a digit: '0'-'9' are 0-9, the letters (either case)
// a = 10 ... z = 35; -1 for any other character. A character is a digit of
// base b when its value is at least 0 and below b.
int digitValue(char c);

} // namespace ke
