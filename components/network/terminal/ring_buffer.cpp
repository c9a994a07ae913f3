/*
 * Passes bytes between two threads through counters that only grow; a slot is a counter modulo the
 * size, and the bytes held are write minus read. Writer calls (put, write) move write_, reader
 * calls (get, skip, clear) move read_. dropOldest is the exception: the writer moves read_, so the
 * reader of a ring that drops must use peekAt and takeUntil, whose lock keeps the two from undoing
 * each other.
 */
#include "components/network/terminal/ring_buffer.h"

#include <algorithm>
#include <cstring>

// One slot stays free, so a size below 2 could hold nothing.
RingBuffer::RingBuffer(uint32_t size) : size_(size < 2 ? 2 : size), buffer_(new uint8_t[size_]) {}

uint32_t RingBuffer::used() const
{
    // The read index first: it only grows, so used never exceeds size - 1.
    uint64_t r = read_.load(std::memory_order_acquire);
    uint64_t w = write_.load(std::memory_order_acquire);
    return w > r ? static_cast<uint32_t>(w - r) : 0;
}

int RingBuffer::put(uint8_t byte)
{
    uint64_t w = write_.load(std::memory_order_relaxed);
    if (w - read_.load(std::memory_order_acquire) >= size_ - 1u)
        return -1;
    buffer_[w % size_] = byte;
    write_.store(w + 1, std::memory_order_release);
    return 1;
}

int RingBuffer::get()
{
    uint64_t r = read_.load(std::memory_order_relaxed);
    if (write_.load(std::memory_order_acquire) == r)
        return -1;
    int byte = buffer_[r % size_];
    read_.store(r + 1, std::memory_order_release);
    return byte;
}

uint32_t RingBuffer::write(const uint8_t* bytes, uint32_t n)
{
    uint64_t w = write_.load(std::memory_order_relaxed);
    // With size 8, read 10 and write 14, three bytes are free: of n = 5, two go to slots 6 and 7
    // and one to slot 0.
    uint32_t count = std::min(n, size_ - 1 - static_cast<uint32_t>(w - read_.load(std::memory_order_acquire)));
    uint32_t at = static_cast<uint32_t>(w % size_);
    uint32_t first = std::min(count, size_ - at);
    std::memcpy(&buffer_[at], bytes, first);
    std::memcpy(&buffer_[0], bytes + first, count - first);
    write_.store(w + count, std::memory_order_release);
    return count;
}

uint32_t RingBuffer::copyOut(uint64_t from, uint8_t* bytes, uint32_t n) const
{
    uint64_t w = write_.load(std::memory_order_acquire);
    // The start must not lie past the write index, or the unsigned difference turns huge.
    uint32_t count = std::min<uint64_t>(n, w - from);
    uint32_t at = static_cast<uint32_t>(from % size_);
    uint32_t first = std::min(count, size_ - at);
    std::memcpy(bytes, &buffer_[at], first);
    std::memcpy(bytes + first, &buffer_[0], count - first);
    return count;
}

uint32_t RingBuffer::peek(uint8_t* bytes, uint32_t n) const
{
    return copyOut(read_.load(std::memory_order_acquire), bytes, n);
}

uint32_t RingBuffer::skip(uint32_t n)
{
    uint64_t r = read_.load(std::memory_order_relaxed);
    uint32_t count = std::min<uint64_t>(n, write_.load(std::memory_order_acquire) - r);
    read_.store(r + count, std::memory_order_release);
    return count;
}

uint32_t RingBuffer::read(uint8_t* bytes, uint32_t n)
{
    uint32_t count = peek(bytes, n);
    return skip(count);
}

// Reader side: takes what is published at this moment; later bytes stay.
void RingBuffer::clear() { read_.store(write_.load(std::memory_order_acquire), std::memory_order_release); }

bool RingBuffer::dropOldest()
{
    std::lock_guard<std::mutex> lock(takeLock_);
    uint64_t r = read_.load(std::memory_order_relaxed);
    if (write_.load(std::memory_order_relaxed) - r < size_ - 1u)
        return false;
    read_.store(r + 1, std::memory_order_release);
    return true;
}

uint32_t RingBuffer::peekAt(uint8_t* bytes, uint32_t n, uint64_t& start)
{
    std::lock_guard<std::mutex> lock(takeLock_);
    start = read_.load(std::memory_order_acquire);
    return copyOut(start, bytes, n);
}

void RingBuffer::takeUntil(uint64_t end)
{
    std::lock_guard<std::mutex> lock(takeLock_);
    uint64_t r = read_.load(std::memory_order_relaxed);
    uint64_t w = write_.load(std::memory_order_acquire);
    end = std::min(end, w);
    // A start of 100 and 10 bytes sent give an end of 110. If drops moved read_ to 112 meanwhile,
    // it stays there; from 103 it goes to 110.
    if (end > r)
        read_.store(end, std::memory_order_release);
}
