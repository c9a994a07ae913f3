/*
 * Passes frames from one producer to one consumer without a lock, as records in a ring of blocks.
 * The producer calls reserve, fills the returned bytes and calls commit, or uses push for all
 * three; the consumer calls front, reads the frame and calls release. Apart from clear, only the
 * producer moves write_ and only the consumer moves read_, and release stores pair with acquire
 * loads so that a record is complete before it is seen. Equal positions mean empty, so the writer
 * must not catch up with the reader.
 */
#include "components/network/hostbridge/frame_ring.h"

#include <cstdlib>
#include <cstring>

FrameRing::FrameRing() = default;

FrameRing::~FrameRing() { clear(); }

FrameRing::Header* FrameRing::headerAt(uint32_t offset) const
{
    return reinterpret_cast<Header*>(blocks_[offset / blockSize] + offset % blockSize);
}

bool FrameRing::provideBlock(uint32_t block, uint32_t readerBlock)
{
    if (blockCount_ >= static_cast<int32_t>(blockSlots))
        return true;
    const uint32_t count = static_cast<uint32_t>(blockCount_);
    // Compares the distance from the reader's block with the blocks held. With blocks 0 and 1 held
    // and slot 2 being entered, a reader in 0 gives 2, so a block is added; a reader in 1 gives 1,
    // and block 0 moves to slot 2.
    if ((block + blockSlots - readerBlock) % blockSlots == count) {
        // The reader still holds the oldest block: the ring grows.
        void* memory = nullptr;
        if (posix_memalign(&memory, 16, blockSize) != 0)
            return false;
        blocks_[block] = static_cast<uint8_t*>(memory);
        ++blockCount_;
    } else {
        // The oldest block lies wholly behind the reader: reuse it here.
        const uint32_t oldest = (block + blockSlots - count) % blockSlots;
        blocks_[block] = blocks_[oldest];
        blocks_[oldest] = nullptr;
    }
    return true;
}

uint8_t* FrameRing::reserve(uint32_t length)
{
    if (length == 0 || length > maxFrame)
        return nullptr;
    uint32_t w = write_.load(std::memory_order_relaxed);
    const uint32_t r = read_.load(std::memory_order_acquire);
    uint32_t wb = w / blockSize, wp = w % blockSize;
    const uint32_t rb = r / blockSize, rp = r % blockSize;
    const uint32_t size = recordSize(length);
    const uint32_t end = wp + size;
    const uint32_t next = (wb + 1) % blockSlots;

    if (wb == rb && wp < rp) {
        // Ending exactly at rp is refused too, as equal positions would read as empty.
        if (end >= rp)
            return nullptr;
    } else if (end == blockSize) {
        if (next == rb && rp == 0)
            return nullptr;
    } else if (end > blockSize) {
        if (next == rb && rp <= size)
            return nullptr;
        // A record does not span two blocks: the rest of this one becomes padding, which front
        // skips.
        Header* pad = headerAt(w);
        pad->magic = magic;
        pad->payload = wp + headerSize;
        pad->length = maxFrame - wp;
        pad->padding = 1;
        wb = next;
        wp = 0;
        w = next * blockSize;
        if (!provideBlock(wb, rb))
            return nullptr; // the padding stays unpublished until a later record fits
        write_.store(w, std::memory_order_release);
    }
    // A block is entered at position 0, either way: give it memory.
    if (wp == 0 && blocks_[wb] == nullptr && !provideBlock(wb, rb))
        return nullptr;
    return blocks_[wb] + wp + headerSize;
}

void FrameRing::commit(uint32_t length)
{
    // Reads write_ again because reserve may have moved it past padding into a new block.
    const uint32_t w = write_.load(std::memory_order_relaxed);
    Header* header = headerAt(w);
    header->magic = magic;
    header->payload = w % blockSize + headerSize;
    header->length = length;
    header->padding = 0;
    write_.store((w + recordSize(length)) % ringSize, std::memory_order_release);
}

bool FrameRing::push(const void* data, uint32_t length)
{
    uint8_t* payload = reserve(length);
    if (payload == nullptr)
        return false;
    std::memcpy(payload, data, length);
    commit(length);
    return true;
}

void FrameRing::advanceReader(uint32_t offset, const Header* header)
{
    const uint32_t size = recordSize(header->length);
    // Wiped before the store, since the producer may reuse this space once read_ has moved.
    std::memset(headerAt(offset), 0, headerSize);
    read_.store((offset + size) % ringSize, std::memory_order_release);
}

bool FrameRing::front(uint8_t*& data, uint32_t& length)
{
    for (;;) {
        const uint32_t r = read_.load(std::memory_order_relaxed);
        if (r == write_.load(std::memory_order_acquire))
            return false;
        const Header* header = headerAt(r);
        if (header->padding == 0 && header->length != 0) {
            data = blocks_[r / blockSize] + header->payload;
            length = header->length;
            return true;
        }
        Header copy = *header;
        advanceReader(r, &copy);
    }
}

// Drops whatever record sits at read_, so front has to be called first to get past padding.
void FrameRing::release()
{
    const uint32_t r = read_.load(std::memory_order_relaxed);
    if (r == write_.load(std::memory_order_acquire))
        return;
    Header copy = *headerAt(r);
    advanceReader(r, &copy);
}

bool FrameRing::empty() const
{
    return read_.load(std::memory_order_acquire) == write_.load(std::memory_order_acquire);
}

// Neither side may be using the ring here: blocks are freed and positions reset without any
// ordering.
void FrameRing::clear()
{
    write_.store(0, std::memory_order_relaxed);
    read_.store(0, std::memory_order_relaxed);
    for (uint8_t*& block : blocks_) {
        std::free(block);
        block = nullptr;
    }
    blockCount_ = 0;
}
