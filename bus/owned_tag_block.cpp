/*
 * Keeps the public tags pointer in step with the private buffer as blocks are built, copied and
 * moved. A copy gets its own buffer, while a move hands the buffer over and leaves the source with
 * null tags but its old range.
 */
#include "bus/owned_tag_block.h"

#include "bus/memory_tag.h"

#include <utility>

namespace pv {

OwnedTagBlock::OwnedTagBlock(uint64_t address, uint64_t size, uint8_t fill)
{
    const TagRange range = TagRange::of(nullptr, address, size);
    first = range.first;
    last = range.last;
    // One byte per granule touched, so that an unaligned range has the tag
    // of its last granule too.
    if (last >= first)
        buffer_.assign(granuleCount(first, last - first + 1), fill);
    tags = buffer_.empty() ? nullptr : buffer_.data();
}

OwnedTagBlock::OwnedTagBlock(const OwnedTagBlock& other)
    : first(other.first), last(other.last), word(other.word), buffer_(other.buffer_)
{
    // Copying other.tags instead would leave this block pointing into the other's buffer.
    tags = buffer_.empty() ? nullptr : buffer_.data();
}

OwnedTagBlock::OwnedTagBlock(OwnedTagBlock&& other) noexcept
    : first(other.first), last(other.last), tags(other.tags), word(other.word), buffer_(std::move(other.buffer_))
{
    // The moved vector keeps its storage, so the pointer taken over stays valid here.
    other.tags = nullptr;
}

OwnedTagBlock& OwnedTagBlock::operator=(const OwnedTagBlock& other)
{
    if (this != &other) {
        // Copying first means a failed allocation leaves this block unchanged.
        OwnedTagBlock copy(other);
        *this = std::move(copy);
    }
    return *this;
}

OwnedTagBlock& OwnedTagBlock::operator=(OwnedTagBlock&& other) noexcept
{
    first = other.first;
    last = other.last;
    word = other.word;
    buffer_ = std::move(other.buffer_);
    tags = other.tags;
    other.tags = nullptr;
    return *this;
}

} // namespace pv
