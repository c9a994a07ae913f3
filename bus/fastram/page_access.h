#pragma once
// One page access to the FastRAM store: who asks, whether it watches the
// page, and the page found.

#include <cstdint>

namespace FastRAM {

namespace DMI {
class Master;
}

enum class PageAccessKind : uint32_t { plain = 0, await = 1, watch = 2 };

struct PageAccess {
    DMI::Master* master = nullptr;
    bool watch = false;
    uint64_t pageBase = 0;
    uint64_t pageSize = 0;
    uint8_t* host = nullptr;
};

} // namespace FastRAM
