#pragma once
// The growable byte buffer every outgoing packet is built in, the cursor
// every received packet is parsed with, and the ethernet address. Fields
// are written and read in network byte order; values cross in host order.

#include <cstdint>
#include <cstring>

#include "components/network/usernet/user_net_proxy.h"

struct UserNetProxy::mac_address {
    uint8_t bytes[6] = {};
    bool operator==(const mac_address& other) const { return std::memcmp(bytes, other.bytes, 6) == 0; }
    bool operator!=(const mac_address& other) const { return !(*this == other); }
    bool is_broadcast() const { return std::memcmp(bytes, broadcast_mac, 6) == 0; }
};

class UserNetProxy::packet_buffer {
public:
    packet_buffer() = default;
    packet_buffer(const packet_buffer& other);
    packet_buffer(packet_buffer&& other) noexcept;
    packet_buffer& operator=(const packet_buffer& other);
    packet_buffer& operator=(packet_buffer&& other) noexcept;
    ~packet_buffer() { delete[] data_; }

    // Writes n bytes at `offset`; -1 means at the current length. Grows to
    // need * 5 / 4 + 1600 bytes when the capacity is short.
    void write(int32_t offset, const void* bytes, int32_t n);
    void put8(int32_t offset, uint8_t value) { write(offset, &value, 1); }
    void put16(int32_t offset, uint16_t value)
    {
        const uint8_t b[2] = {static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
        write(offset, b, 2);
    }
    void put32(int32_t offset, uint32_t value)
    {
        const uint8_t b[4] = {static_cast<uint8_t>(value >> 24), static_cast<uint8_t>(value >> 16),
                              static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
        write(offset, b, 4);
    }
    void append(const void* bytes, int32_t n) { write(-1, bytes, n); }
    void append8(uint8_t value) { put8(-1, value); }
    void append16(uint16_t value) { put16(-1, value); }
    void append32(uint32_t value) { put32(-1, value); }
    void append(const packet_buffer& other) { write(-1, other.data_, other.length_); }
    // n zero bytes at the end.
    void append_zeros(int32_t n);

    uint8_t* data() { return data_; }
    const uint8_t* data() const { return data_; }
    int32_t length() const { return length_; }
    int32_t capacity() const { return capacity_; }

private:
    void reserve(int32_t need);

    uint8_t* data_ = nullptr;
    int32_t length_ = 0;
    int32_t capacity_ = 0;
};

// A view over received bytes; every read checks its size first and throws
// DecodingFailure without moving when too few bytes remain.
struct UserNetProxy::packet_reader {
    const uint8_t* position = nullptr;
    int32_t remaining = 0;

    packet_reader() = default;
    packet_reader(const uint8_t* data, int32_t length) : position(data), remaining(length) {}

    uint8_t read8()
    {
        need(1);
        --remaining;
        return *position++;
    }
    uint16_t read16()
    {
        need(2);
        const uint16_t value = static_cast<uint16_t>(position[0] << 8 | position[1]);
        position += 2;
        remaining -= 2;
        return value;
    }
    uint32_t read32()
    {
        need(4);
        const uint32_t value = static_cast<uint32_t>(position[0]) << 24 | static_cast<uint32_t>(position[1]) << 16 |
                               static_cast<uint32_t>(position[2]) << 8 | position[3];
        position += 4;
        remaining -= 4;
        return value;
    }
    mac_address read_mac()
    {
        need(6);
        mac_address mac;
        std::memcpy(mac.bytes, position, 6);
        position += 6;
        remaining -= 6;
        return mac;
    }
    // The position of n bytes, which are skipped.
    const uint8_t* read(int32_t n)
    {
        if (n < 0)
            throw DecodingFailure();
        need(n);
        const uint8_t* at = position;
        position += n;
        remaining -= n;
        return at;
    }
    // Drops the bytes past the first n (never lengthens).
    void limit(int32_t n)
    {
        if (n >= 0 && n < remaining)
            remaining = n;
    }

private:
    void need(int32_t n) const
    {
        if (remaining < n)
            throw DecodingFailure();
    }
};
