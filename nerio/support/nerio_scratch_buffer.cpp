#include "nerio/support/nerio_scratch_buffer.h"

namespace nerio {
namespace r0main {

NerioScratchBuffer::NerioScratchBuffer() : storage(inner), storageCapacity(kInnerBytes) {}

NerioScratchBuffer::~NerioScratchBuffer()
{
    if (storage != inner)
        delete[] storage;
}

void NerioScratchBuffer::reserve(size_t n)
{
    if (storageCapacity >= n)
        return;
    char* block = new char[n];
    if (storage != inner)
        delete[] storage;
    storage = block;
    storageCapacity = n;
}

} // namespace r0main
} // namespace nerio
