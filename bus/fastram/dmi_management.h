#pragma once
// The callbacks through which the FastRAM store asks a master for the
// platform's memory of a slab and tells it about watched and written pages.

#include <cstdint>

namespace FastRAM {
namespace CallBack {

class DMIManagement {
public:
    virtual ~DMIManagement() = default;
    // The host address of `base`, the slab's memory taken as one block; null
    // when the platform gives none.
    virtual uint8_t* getDMI(uint64_t /*base*/, uint64_t /*size*/) { return nullptr; }
    // The page was written: drop any pointer into it.
    virtual void pageWritten(uint64_t /*base*/, uint64_t /*size*/) {}
    // Another master watches the page.
    virtual void pageWatched(uint64_t /*base*/, uint64_t /*size*/) {}
};

class EventNotification {
public:
    virtual ~EventNotification() = default;
    // A page this master awaited was written after a monitor clear.
    virtual void notify() = 0;
};

} // namespace CallBack
} // namespace FastRAM
