#pragma once
// The dotted version number that every debug object and target description
// of the product reports: the modelling tool's version of the build's
// version header.

#include "host/build_version.h"

namespace ke {

constexpr const char* productVersionText()
{
    return modellingToolVersionText;
}

} // namespace ke
