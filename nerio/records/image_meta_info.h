// One loaded image. rawAddr and rawSpaceId are all ones for an image that
// was not loaded raw.
#pragma once

#include <cstdint>
#include <string>

namespace nerio {
namespace r0main {

struct ImageMetaInfo {
    std::string path;
    // Opened by the target (image_loadFile), not sent by the client.
    bool instanceSideFile = false;
    // The instance that asked for the load.
    uint64_t instId = 0;
    uint64_t rawAddr = 0xFFFFFFFFFFFFFFFFull;
    uint64_t rawSpaceId = 0xFFFFFFFFFFFFFFFFull;
};

} // namespace r0main
} // namespace nerio
