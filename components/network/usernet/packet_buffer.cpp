#include "components/network/usernet/packet_buffer.h"

#include <utility>

UserNetProxy::packet_buffer::packet_buffer(const packet_buffer& other)
    : length_(other.length_), capacity_(other.capacity_)
{
    if (other.data_ != nullptr) {
        data_ = new uint8_t[capacity_];
        std::memcpy(data_, other.data_, static_cast<size_t>(length_));
    }
}

UserNetProxy::packet_buffer::packet_buffer(packet_buffer&& other) noexcept
    : data_(other.data_), length_(other.length_), capacity_(other.capacity_)
{
    other.data_ = nullptr;
    other.length_ = other.capacity_ = 0;
}

UserNetProxy::packet_buffer& UserNetProxy::packet_buffer::operator=(const packet_buffer& other)
{
    if (this != &other) {
        packet_buffer copy(other);
        *this = std::move(copy);
    }
    return *this;
}

UserNetProxy::packet_buffer& UserNetProxy::packet_buffer::operator=(packet_buffer&& other) noexcept
{
    if (this != &other) {
        delete[] data_;
        data_ = other.data_;
        length_ = other.length_;
        capacity_ = other.capacity_;
        other.data_ = nullptr;
        other.length_ = other.capacity_ = 0;
    }
    return *this;
}

void UserNetProxy::packet_buffer::reserve(int32_t need)
{
    if (need <= capacity_)
        return;
    const int32_t grown = static_cast<int32_t>(static_cast<int64_t>(need) * 5 / 4 + 1600);
    uint8_t* block = new uint8_t[grown];
    if (data_ != nullptr)
        std::memcpy(block, data_, static_cast<size_t>(length_));
    delete[] data_;
    data_ = block;
    capacity_ = grown;
}

void UserNetProxy::packet_buffer::write(int32_t offset, const void* bytes, int32_t n)
{
    if (offset < 0)
        offset = length_;
    if (n <= 0)
        return;
    const int32_t need = offset + n;
    reserve(need);
    if (offset > length_)
        std::memset(data_ + length_, 0, static_cast<size_t>(offset - length_));
    std::memcpy(data_ + offset, bytes, static_cast<size_t>(n));
    if (need > length_)
        length_ = need;
}

void UserNetProxy::packet_buffer::append_zeros(int32_t n)
{
    if (n <= 0)
        return;
    reserve(length_ + n);
    std::memset(data_ + length_, 0, static_cast<size_t>(n));
    length_ += n;
}
