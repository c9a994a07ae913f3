#pragma once
// The dotted version number that every debug object and target description
// of the product reports.

namespace ke {

inline const char* productVersionText()
{
    return "1.0";
}

} // namespace ke
