/*
 * Moves entries through a ring where push advances the write index and pop the read index; count_
 * alone tells a full ring from an empty one.
 */
#include "gen/peripherals/tavel_uart_fifo.h"

namespace IoT_Velmora_NMS {

// At least one slot, so that % depth() never divides by zero.
TavelUartFifo::TavelUartFifo(uint32_t depth) : slots_(depth == 0 ? 1 : depth, 0) {}

void TavelUartFifo::flush()
{
    count_ = 0;
    read_ = 0;
    write_ = 0;
}

void TavelUartFifo::push(uint32_t value)
{
    slots_[write_] = value;
    write_ = (write_ + 1) % depth();
    ++count_;
}

uint32_t TavelUartFifo::pop()
{
    const uint32_t value = slots_[read_];
    read_ = (read_ + 1) % depth();
    --count_;
    return value;
}

// With depth 16 and read_ 14, index 3 gives slot (14 + 3) % 16 = 1.
uint32_t TavelUartFifo::peek(uint32_t index) const { return slots_[(read_ + index) % depth()]; }

bool TavelUartFifo::restore(const std::vector<uint32_t>& entries)
{
    flush();
    if (entries.size() > capacity_)
        return false;
    for (uint32_t value : entries)
        push(value);
    return true;
}

std::vector<uint32_t> TavelUartFifo::entries() const
{
    std::vector<uint32_t> out;
    out.reserve(count_);
    for (uint32_t i = 0; i < count_; ++i)
        out.push_back(peek(i));
    return out;
}

} // namespace IoT_Velmora_NMS
