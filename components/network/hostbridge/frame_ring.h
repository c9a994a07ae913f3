#pragma once
// A lock-free ring of whole frames from one producer thread to one consumer
// thread: 16 blocks of 131200 bytes, allocated only while the consumer lags
// and recycled afterwards. Each record is a 16-byte header and the payload
// rounded up to 16 bytes; a record never crosses a block end, the rest of a
// block too short for the next frame holding a padding record instead.
//
// Only the producer calls reserve, commit and push; only the consumer calls
// front and release; clear runs while neither is active.

#include <atomic>
#include <cstdint>

class FrameRing {
public:
    static constexpr uint32_t blockSize = 0x20080;       // 131200
    static constexpr uint32_t blockSlots = 16;
    static constexpr uint32_t ringSize = 0x200800;       // 2099200
    static constexpr uint32_t headerSize = 16;
    static constexpr uint32_t maxFrame = blockSize - headerSize; // 131184
    static constexpr uint32_t magic = 0x1234abcd;

    FrameRing();
    ~FrameRing();
    FrameRing(const FrameRing&) = delete;
    FrameRing& operator=(const FrameRing&) = delete;

    // Producer: the payload place of a record of `length` bytes (1 to
    // maxFrame), or null when it does not fit (or a block cannot be had).
    uint8_t* reserve(uint32_t length);
    // Producer: publishes the record reserved last, of `length` bytes.
    void commit(uint32_t length);
    // Producer: reserve, copy and commit; false (nothing stored) for 0 or
    // more than maxFrame bytes and when the ring is full.
    bool push(const void* data, uint32_t length);

    // Consumer: the oldest frame, padding skipped; false when empty.
    bool front(uint8_t*& data, uint32_t& length);
    // Consumer: drops the frame that front answered.
    void release();

    // Both offsets 0, every block freed.
    void clear();

    bool empty() const;
    uint32_t writeOffset() const { return write_.load(std::memory_order_acquire); }
    uint32_t readOffset() const { return read_.load(std::memory_order_acquire); }
    // Blocks holding memory, at most blockSlots.
    int32_t allocatedBlocks() const { return blockCount_; }
    // The block memory behind slot `index`, null while it has none.
    const uint8_t* block(uint32_t index) const { return blocks_[index]; }

    static uint32_t recordSize(uint32_t length) { return ((length + 15u) & ~15u) + headerSize; }

private:
    struct Header {
        uint32_t magic;
        uint32_t payload;
        uint32_t length;
        uint8_t padding;
        uint8_t unused[3];
    };
    static_assert(sizeof(Header) == headerSize, "a header is 16 bytes");

    Header* headerAt(uint32_t offset) const;
    bool provideBlock(uint32_t block, uint32_t readerBlock);
    void advanceReader(uint32_t offset, const Header* header);

    uint8_t* blocks_[blockSlots] = {};
    int32_t blockCount_ = 0;
    std::atomic<uint32_t> write_{0};
    std::atomic<uint32_t> read_{0};
};
