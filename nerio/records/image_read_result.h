// The answer of image_loadDataRead: the bytes read, maybe none.
#pragma once

#include <cstdint>
#include <vector>

namespace nerio {
namespace r0main {

struct ImageReadResult {
    std::vector<uint8_t> data;
};

} // namespace r0main
} // namespace nerio
