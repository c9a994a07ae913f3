#pragma once
// The range and the data of one prefetch region of a streaming generator:
// a borrowed host pointer of a one-page grant, or a 4 KiB buffer of its
// own that the last bus read filled from its start.

#include <cstdint>

namespace pv {

struct PrefetchBuffer {
    enum Ownership : uint32_t { Owned = 0, Borrowed = 1 };

    uint64_t first = 1;
    uint64_t last = 0;
    uint8_t* data = nullptr;
    uint32_t ownership = Owned;

    bool contains(uint64_t address) const { return first <= address && address <= last; }
    // Frees an owned buffer; no data afterwards.
    void dropData()
    {
        if (ownership == Owned)
            delete[] data;
        data = nullptr;
        ownership = Owned;
    }
    // Forgets a borrowed pointer (an owned buffer stays).
    void dropGrant()
    {
        if (ownership == Borrowed) {
            data = nullptr;
            ownership = Owned;
        }
    }
};

} // namespace pv
