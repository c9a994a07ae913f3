#include "bus/slave/slave_storage.h"

#include "host/os_utils.h"

#include <new>

namespace pv {

namespace {

// The allocation size for `bytes`: the next multiple of 8 strictly above.
uint64_t roundedSize(uint64_t bytes)
{
    return 8 * (bytes / 8 + 1);
}

} // namespace

SlaveStorage::~SlaveStorage()
{
    for (auto& entry : slabs_)
        zv::virtualFree(entry.second.memory);
}

uint64_t SlaveStorage::slabSize(uint64_t index) const
{
    const auto found = slabs_.find(index);
    return found == slabs_.end() ? 0 : found->second.bytes;
}

uint64_t SlaveStorage::windowSize(uint64_t index) const
{
    const uint64_t windowStart = index << slabShift;
    if (slaveSize_ == 0 || slaveSize_ <= windowStart || slaveSize_ - windowStart >= slabBytes)
        return slabBytes;
    return slaveSize_ - windowStart;
}

uint8_t* SlaveStorage::allocate(uint64_t length, uint64_t address, bool fromSlab)
{
    if (!fromSlab || !slabsOn_)
        return allocatePlain(length);
    const uint64_t index = address >> slabShift;
    const uint64_t offset = address & (slabBytes - 1);
    const auto found = slabs_.find(index);
    if (found == slabs_.end())
        return allocateSlab(index, offset + length) + offset;
    // A slab cut short by the slave's size cannot hold bytes past it.
    if (offset + length > found->second.bytes)
        return allocatePlain(length);
    return found->second.memory + offset;
}

uint8_t* SlaveStorage::allocatePlain(uint64_t length)
{
    const uint64_t bytes = roundedSize(length);
    blocks_.emplace_back(new uint8_t[bytes]);
    bytesHeld_ += bytes;
    return blocks_.back().get();
}

uint8_t* SlaveStorage::allocateSlab(uint64_t index, uint64_t needed)
{
    const uint64_t window = windowSize(index);
    const uint64_t bytes = roundedSize(window > needed ? window : needed);
    void* memory = zv::virtualAlloc(static_cast<size_t>(bytes), zv::PROT_CODE_READ_WRITE);
    if (memory == nullptr)
        throw std::bad_alloc();
    slabs_[index] = Slab{static_cast<uint8_t*>(memory), bytes};
    bytesHeld_ += bytes;
    return static_cast<uint8_t*>(memory);
}

} // namespace pv
