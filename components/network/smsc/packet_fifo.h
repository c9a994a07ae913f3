#pragma once
// A FIFO of up to 64 packet numbers. Callers test full before push and
// empty before front or pop.

#include <cstdint>

class PacketFIFO {
public:
    static constexpr uint32_t capacity = 64;

    PacketFIFO() { reset(); }

    void reset();
    void push(uint32_t packet);
    uint32_t front() const { return entries_[readIndex_]; }
    void pop();
    bool empty() const { return count_ == 0; }
    bool full() const { return count_ == capacity; }
    uint32_t count() const { return count_; }

private:
    uint32_t entries_[capacity];
    uint32_t readIndex_ = 0;
    uint32_t writeIndex_ = 0;
    uint32_t count_ = 0;
};
