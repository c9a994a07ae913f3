#pragma once
// The dotted version number that every debug object and target description
// of the product reports: the build's version text (host/build_version.h),
// the same that the banner and the processor models give.

#include "host/build_version.h"

namespace ke {

constexpr const char* productVersionText()
{
    return buildVersionText;
}

} // namespace ke
