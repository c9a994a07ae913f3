#pragma once
// Reads the packet pipe's messages off its socket, one whole message at a
// time, into a buffer of the largest size a message may have.

#include <cstdint>
#include <memory>

#include "components/network/smsc/internal_packet.h"

class Sock;

class InternalPacketStream {
public:
    explicit InternalPacketStream(Sock& socket) : socket_(socket) {}

    // The next message, or null when the connection closed or failed
    // ("Connection Closed.") or the message would exceed 2048 bytes
    // ("Message too long at <n>. Only space for 2048"), both printed on
    // standard output.
    std::unique_ptr<InternalPacket> read();

private:
    // Receives until `count` bytes are in the buffer.
    bool fill(uint32_t count);

    Sock& socket_;
    uint8_t buffer_[InternalPacket::maxTotal];
    uint32_t filled_ = 0;
};
