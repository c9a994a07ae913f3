// The delegates through which the image add-on hands formatted images
// (ELF and the like) to the component, which knows their formats.
#pragma once

#include "nerio/addons/nerio_delegate.h"

#include <cstdint>
#include <string>
#include <vector>

namespace nerio {
namespace r0main {

// Loads the image file at the path.
using ImageLoadFileDelegate = NerioDelegate<NerioErrorCode(const std::string&)>;
// Loads the image held in the bytes.
using ImageLoadDataDelegate = NerioDelegate<NerioErrorCode(const std::vector<uint8_t>&)>;

} // namespace r0main
} // namespace nerio
