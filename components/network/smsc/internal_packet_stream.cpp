#include "components/network/smsc/internal_packet_stream.h"

#include <iostream>
#include <string>

#include "components/network/smsc/sock.h"
#include "host/own_text.h"

bool InternalPacketStream::fill(uint32_t count)
{
    while (filled_ < count) {
        const int received = socket_.receiveBytes(buffer_ + filled_, count - filled_);
        if (received < 1) {
            zv::putOwnText(std::cout, "Connection Closed.\n");
            return false;
        }
        filled_ += static_cast<uint32_t>(received);
    }
    return true;
}

std::unique_ptr<InternalPacket> InternalPacketStream::read()
{
    filled_ = 0;
    if (!fill(InternalPacket::headerSize))
        return nullptr;
    const uint32_t total = InternalPacket::headerSize + (uint32_t(buffer_[2]) | uint32_t(buffer_[3]) << 8);
    if (total > InternalPacket::maxTotal) {
        zv::putOwnText(std::cout, "Message too long at " + std::to_string(total) + ". Only space for " +
                                      std::to_string(InternalPacket::maxTotal) + "\n");
        return nullptr;
    }
    if (!fill(total))
        return nullptr;
    return std::unique_ptr<InternalPacket>(new InternalPacket(buffer_, total));
}
