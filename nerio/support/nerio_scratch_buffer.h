// A byte buffer that lives inside the object until a larger one is needed.
#pragma once

#include <cstddef>

namespace nerio {
namespace r0main {

class NerioScratchBuffer {
public:
    NerioScratchBuffer();
    ~NerioScratchBuffer();
    NerioScratchBuffer(const NerioScratchBuffer&) = delete;
    NerioScratchBuffer& operator=(const NerioScratchBuffer&) = delete;

    // Ensures at least n bytes; the old contents are not kept.
    void reserve(size_t n);
    char* data() { return storage; }
    size_t capacity() const { return storageCapacity; }

private:
    static constexpr size_t kInnerBytes = 1024;
    char inner[kInnerBytes];
    char* storage;
    size_t storageCapacity;
};

} // namespace r0main
} // namespace nerio
