#pragma once
// One of the UART's two FIFOs: a ring of 32-bit entries with `depth` slots.
// While the FIFOs are enabled the whole ring is usable; while they are
// disabled the capacity is 1, a one-character holding register.

#include <cstdint>
#include <vector>

namespace IoT_Velmora_NMS {

class TavelUartFifo {
public:
    explicit TavelUartFifo(uint32_t depth = 16);

    uint32_t depth() const { return static_cast<uint32_t>(slots_.size()); }
    uint32_t capacity() const { return capacity_; }
    uint32_t count() const { return count_; }
    bool empty() const { return count_ == 0; }
    bool hasRoom() const { return count_ < capacity_; }
    bool full() const { return count_ >= capacity_; }

    // Capacity: the depth, or 1 for the holding register.
    void setCapacity(uint32_t capacity) { capacity_ = capacity; }
    // Forgets every entry (count and both indices 0).
    void flush();
    // Callers check hasRoom / empty first.
    void push(uint32_t value);
    uint32_t pop();
    // The entry `index` places after the oldest one.
    uint32_t peek(uint32_t index = 0) const;

    // Restoring a checkpoint: every entry, oldest first, in place of what
    // the ring held. More entries than the capacity are refused (false, ring
    // left empty).
    bool restore(const std::vector<uint32_t>& entries);
    std::vector<uint32_t> entries() const;

private:
    std::vector<uint32_t> slots_;
    uint32_t capacity_ = 1;
    uint32_t count_ = 0;
    uint32_t read_ = 0;
    uint32_t write_ = 0;
};

} // namespace IoT_Velmora_NMS
