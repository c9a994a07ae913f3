#include "components/network/smsc/internal_packet.h"

#include <cstring>

namespace {

uint32_t littleEndian32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void putLittleEndian32(uint8_t* p, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(value >> (8 * i));
}

} // namespace

InternalPacket::InternalPacket(uint8_t type, uint16_t bodyLength) : buffer_(headerSize + bodyLength, 0)
{
    buffer_[0] = marker;
    buffer_[1] = type;
    buffer_[2] = static_cast<uint8_t>(bodyLength);
    buffer_[3] = static_cast<uint8_t>(bodyLength >> 8);
}

uint8_t InternalPacket::type() const
{
    if (buffer_.size() < 2)
        return Unknown;
    const uint8_t t = buffer_[1];
    return t >= ClientSetup && t <= End ? t : static_cast<uint8_t>(Unknown);
}

uint16_t InternalPacket::bodyLength() const
{
    if (buffer_.size() < headerSize)
        return 0;
    return static_cast<uint16_t>(buffer_[2] | buffer_[3] << 8);
}

ClientSetupPacket::ClientSetupPacket(const uint8_t* record) : InternalPacket(ClientSetup, recordSize)
{
    if (littleEndian32(record + Size) != recordSize)
        throw ClientSetupSizeError();
    std::memcpy(body(), record, recordSize);
}

void ClientSetupPacket::initialRecord(uint8_t* record)
{
    std::memset(record, 0, recordSize);
    putLittleEndian32(record + Kind, 1);
    putLittleEndian32(record + Size, recordSize);
    record[ReceiveEnable] = 1;
}

ServerWelcomePacket::ServerWelcomePacket(const InternalPacket& received)
    : InternalPacket(received.bytes(), received.totalLength())
{
    if (totalLength() < headerSize + 8 || littleEndian32(body() + 4) != recordSize)
        throw ServerWelcomeSizeError();
}

DataPacket::DataPacket(const uint8_t* frame, uint16_t length)
    : InternalPacket(Data, static_cast<uint16_t>(length + 2))
{
    if (length != 0)
        std::memcpy(body() + 2, frame, length);
}

uint16_t DataPacket::status(const InternalPacket& message)
{
    return static_cast<uint16_t>(message.body()[0] | message.body()[1] << 8);
}
