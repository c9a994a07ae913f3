#pragma once
// One block of a memory page: its read and write storage (independent host
// pointers, either may be null) and a flag word with the grant marks and
// the block's two access modes.

#include <cstdint>

namespace pv {

struct BlockRecord {
    enum : uint16_t {
        borrowsFillStorage = 1u << 0, // read storage is the fill page's
        readGranted = 1u << 1,
        writeGranted = 1u << 2,
        watchWrites = 1u << 3, // a read grant is withdrawn at the next write
    };
    static constexpr unsigned readModeShift = 4;
    static constexpr unsigned writeModeShift = 8;
    static constexpr uint16_t modeMask = 0xF;
    // Both modes abort until the mode maps are applied.
    static constexpr uint16_t initialFlags = 0x220;

    uint8_t* readStorage = nullptr;
    uint8_t* writeStorage = nullptr;
    uint16_t flags = initialFlags;

    uint32_t readMode() const { return (flags >> readModeShift) & modeMask; }
    uint32_t writeMode() const { return (flags >> writeModeShift) & modeMask; }
    void setReadMode(uint32_t mode) { setField(readModeShift, mode); }
    void setWriteMode(uint32_t mode) { setField(writeModeShift, mode); }
    bool has(uint16_t flag) const { return (flags & flag) != 0; }

private:
    void setField(unsigned shift, uint32_t mode)
    {
        flags = static_cast<uint16_t>((flags & ~(modeMask << shift)) | ((mode & modeMask) << shift));
    }
};

} // namespace pv
