#pragma once
// The packet pipe's messages: a 4-byte header (marker 0x53, type, body
// length, little-endian) and a body. InternalPacket owns the whole message;
// the three message classes give their bodies' fields names.

#include <cstdint>
#include <stdexcept>
#include <vector>

class InternalPacket {
public:
    enum Type : uint8_t { Unknown = 0, ClientSetup = 1, ServerWelcome = 2, Data = 3, End = 4 };
    static constexpr uint8_t marker = 0x53;
    static constexpr uint32_t headerSize = 4;
    // The most a received message may take, header included.
    static constexpr uint32_t maxTotal = 2048;

    // A new message of `type` with room for `bodyLength` body bytes (zero).
    InternalPacket(uint8_t type, uint16_t bodyLength);
    // Takes over a received message (header included).
    explicit InternalPacket(std::vector<uint8_t>&& bytes) : buffer_(std::move(bytes)) {}
    // A copy of a received message of `total` bytes.
    InternalPacket(const uint8_t* bytes, uint32_t total) : buffer_(bytes, bytes + total) {}
    virtual ~InternalPacket() = default;

    // The first byte is the marker.
    bool valid() const { return !buffer_.empty() && buffer_[0] == marker; }
    // 1 to 4, or Unknown for anything else.
    uint8_t type() const;
    uint16_t bodyLength() const;
    uint8_t* body() { return buffer_.data() + headerSize; }
    const uint8_t* body() const { return buffer_.data() + headerSize; }
    uint32_t totalLength() const { return static_cast<uint32_t>(buffer_.size()); }
    const uint8_t* bytes() const { return buffer_.data(); }

protected:
    std::vector<uint8_t> buffer_;
};

// A setup record whose size field is not 28.
class ClientSetupSizeError : public std::runtime_error {
public:
    ClientSetupSizeError() : std::runtime_error("client setup record size is not 28") {}
};

// A welcome whose size field is not 12.
class ServerWelcomeSizeError : public std::runtime_error {
public:
    ServerWelcomeSizeError() : std::runtime_error("server welcome record size is not 12") {}
};

// The client's receive settings, for the server to filter by.
class ClientSetupPacket : public InternalPacket {
public:
    static constexpr uint16_t recordSize = 28;
    // Offsets in the record.
    enum : uint32_t { Kind = 0, Size = 4, Promiscuous = 8, ReceiveEnable = 9, AllMulticast = 10,
                      MulticastTable = 11, MacAddress = 19 };

    // The message of a 28-byte record; ClientSetupSizeError when the
    // record's size field says otherwise.
    explicit ClientSetupPacket(const uint8_t* record);
    // A fresh record: kind 1, size 28, receive enable 1, everything else 0.
    static void initialRecord(uint8_t* record);
};

// The server's answer to a connection; it only opens the data flow.
class ServerWelcomePacket : public InternalPacket {
public:
    static constexpr uint16_t recordSize = 12;
    // A received welcome; ServerWelcomeSizeError unless its second field
    // is 12 (or its body is too short to hold it).
    explicit ServerWelcomePacket(const InternalPacket& received);
};

// One frame and its status word.
class DataPacket : public InternalPacket {
public:
    // A frame to send, with status 0 (at most 65533 bytes).
    DataPacket(const uint8_t* frame, uint16_t length);
    // The status and frame of a received data message, whose body is at
    // least the 2-byte status word.
    static uint16_t status(const InternalPacket& message);
    static const uint8_t* frame(const InternalPacket& message) { return message.body() + 2; }
    static uint32_t frameLength(const InternalPacket& message) { return message.bodyLength() - 2u; }
};
