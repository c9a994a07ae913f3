#pragma once
// A byte ring shared by one writer thread and one reader thread; one slot
// always stays free to tell full from empty. The indices count bytes for
// ever (they never wrap in practice) so that "the later of two positions"
// is a plain comparison. An index is published with release ordering after
// the bytes it covers and read with acquire ordering before them.
//
// The writer may also drop the oldest byte of a full ring (dropOldest),
// which moves the reader's index: that step and the reader's copy-out
// (peekAt) share one short lock; ordinary puts and gets take none.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

class RingBuffer {
public:
    explicit RingBuffer(uint32_t size);

    uint32_t size() const { return size_; }
    uint32_t used() const;
    uint32_t free() const { return size_ - 1 - used(); }
    bool isEmpty() const { return used() == 0; }
    bool isFull() const { return free() == 0; }

    // 1, or -1 when full.
    int put(uint8_t byte);
    // The byte, or -1 when empty.
    int get();
    // Store min(n, free) bytes; answers the count.
    uint32_t write(const uint8_t* bytes, uint32_t n);
    // Copy min(n, used) bytes without taking them; answers the count.
    uint32_t peek(uint8_t* bytes, uint32_t n) const;
    // Take min(n, used) bytes; answers the count.
    uint32_t skip(uint32_t n);
    uint32_t read(uint8_t* bytes, uint32_t n);
    void clear();

    // Writer side: take the oldest byte when the ring is full (answers
    // whether one was dropped).
    bool dropOldest();
    // Reader side, for a copy whose bytes are handed on outside the lock:
    // copies min(n, used) bytes and their start position.
    uint32_t peekAt(uint8_t* bytes, uint32_t n, uint64_t& start);
    // Moves the read position to start + count unless a drop moved it
    // further already: a byte is never handed on twice.
    void takeUntil(uint64_t end);

private:
    uint32_t copyOut(uint64_t from, uint8_t* bytes, uint32_t n) const;

    const uint32_t size_;
    std::unique_ptr<uint8_t[]> buffer_;
    std::atomic<uint64_t> read_{0};
    std::atomic<uint64_t> write_{0};
    std::mutex takeLock_;
};
