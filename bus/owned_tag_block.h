#pragma once
// A block of tags that owns its buffer: an address range, a pointer to its
// tags and one tag byte per granule the range touches.

#include <cstdint>
#include <vector>

namespace pv {

class OwnedTagBlock {
public:
    // The range [address, address + size - 1] ({1, 0} for no bytes or a
    // range past the top of the address space), every tag `fill`.
    OwnedTagBlock(uint64_t address, uint64_t size, uint8_t fill);
    OwnedTagBlock(const OwnedTagBlock& other);
    OwnedTagBlock(OwnedTagBlock&& other) noexcept;
    OwnedTagBlock& operator=(const OwnedTagBlock& other);
    OwnedTagBlock& operator=(OwnedTagBlock&& other) noexcept;
    ~OwnedTagBlock() = default;

    uint64_t tagCount() const { return buffer_.size(); }

    uint64_t first = 1;
    uint64_t last = 0;
    uint8_t* tags = nullptr;
    uint64_t word = 0; // copied as it stands

private:
    std::vector<uint8_t> buffer_;
};

} // namespace pv
