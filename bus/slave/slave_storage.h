#pragma once
// The host memory behind a bus slave's pages: plain heap blocks, or 64 MiB
// slabs of reserved virtual memory (only the touched parts become resident)
// when fast memory is on. Everything is freed together with the slave.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace pv {

class SlaveStorage {
public:
    static constexpr unsigned slabShift = 26;
    static constexpr uint64_t slabBytes = uint64_t(1) << slabShift;

    // `slaveSize` 0: unknown, every slab has 64 MiB. Without `slabs` every
    // request is a heap block.
    explicit SlaveStorage(uint64_t slaveSize = 0, bool slabs = false) : slaveSize_(slaveSize), slabsOn_(slabs) {}
    ~SlaveStorage();
    SlaveStorage(const SlaveStorage&) = delete;
    SlaveStorage& operator=(const SlaveStorage&) = delete;

    // Host memory for `length` bytes of storage at bus address `address`.
    // From a slab (slabs on and `fromSlab`): the bytes sit at the address's offset in its 64 MiB
    // window (zero until written). Otherwise a heap block, not cleared.
    // Never a pointer whose `length` bytes leave their allocation.
    uint8_t* allocate(uint64_t length, uint64_t address, bool fromSlab);

    // Bytes allocated so far (heap blocks and whole slabs).
    uint64_t bytesHeld() const { return bytesHeld_; }
    // Bytes of the slab of window `index`, 0 when it has none.
    uint64_t slabSize(uint64_t index) const;

private:
    struct Slab {
        uint8_t* memory;
        uint64_t bytes;
    };

    uint8_t* allocatePlain(uint64_t length);
    uint8_t* allocateSlab(uint64_t index, uint64_t needed);
    // The window's own size: 64 MiB, or what is left of a known size.
    uint64_t windowSize(uint64_t index) const;

    uint64_t slaveSize_;
    bool slabsOn_;
    uint64_t bytesHeld_ = 0;
    std::map<uint64_t, Slab> slabs_;
    std::vector<std::unique_ptr<uint8_t[]>> blocks_;
};

} // namespace pv
