// Image files read whole, as bytes.
#pragma once

#include "nerio/support/nerio_error_code.h"

#include <cstdint>
#include <string>
#include <vector>

namespace nerio {
namespace r0main {

// E_error_opening_file when the file does not open; E_io_error when it is
// no regular file (a FIFO is answered at once) or reads shorter than its
// size.
NerioErrorCode readImageFile(const std::string& path, std::vector<uint8_t>& bytes);

} // namespace r0main
} // namespace nerio
