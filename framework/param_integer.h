#pragma once

#include <cstdint>

namespace ke {

// An integer parameter value as the parameter map's typed reads take it: the
// C library's base-0 conversion. Leading white space, one optional sign, then
// "0x" or "0X" with a hexadecimal digit selects base 16, a leading "0" base
// 8, anything else base 10; reading stops at the first character that is no
// digit of the base. No binary prefix and no size suffix.
struct ParamInteger {
    bool negative = false;
    bool overflow = false; // the digits do not fit in 64 bits
    uint64_t magnitude = 0; // all ones on overflow
    bool anyDigit = false;
    const char* end = nullptr; // after the last digit, else `text`
};

ParamInteger readParamInteger(const char* text);

} // namespace ke
