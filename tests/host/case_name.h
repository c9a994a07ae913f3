#pragma once
// A parameterised case's name made of the words that describe it: each
// character gtest does not take in a name (anything but a letter or a
// digit) becomes '_'.

#include <cctype>
#include <string>

namespace hosttest {

inline std::string caseNameOf(std::string words)
{
    for (char& ch : words)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return words;
}

} // namespace hosttest
