/*
 * Keeps packet numbers in a ring: a push into slot 63 moves writeIndex_ back to 0. count_ tells
 * full from empty, since the indices are equal in both.
 */
#include "components/network/smsc/packet_fifo.h"

#include <cstring>

void PacketFIFO::reset()
{
    std::memset(entries_, 0xCC, sizeof entries_);
    readIndex_ = writeIndex_ = count_ = 0;
}

void PacketFIFO::push(uint32_t packet)
{
    entries_[writeIndex_] = packet;
    writeIndex_ = (writeIndex_ + 1) % capacity;
    ++count_;
}

void PacketFIFO::pop()
{
    readIndex_ = (readIndex_ + 1) % capacity;
    --count_;
}
