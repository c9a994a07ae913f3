#pragma once
// The numbers of the firewall's and the interrupt router's list
// parameters: a run of digits of one base, read without C's prefixes,
// signs or suffixes, and whether it fits in 32 bits.

#include <cstdint>

namespace security {

struct DigitRun {
    const char* end = nullptr; // after the last digit; the start when there is none
    uint32_t value = 0;        // valid only when `fits`
    bool fits = false;         // at least one digit, and the number fits in 32 bits
};

// The digits of `base` (10 or 16, letters of either case) at `text`.
DigitRun readDigitRun(const char* text, int base);

} // namespace security
