#include "bus/tag_storage.h"

#include "bus/memory_tag.h"

namespace pv {

namespace {

enum class Move { ReadTags, ReadRaw, ReadRawWithoutFlag, WriteTags, WriteTagsAndFlag, WriteRaw };

bool isRead(Move move) { return move == Move::ReadTags || move == Move::ReadRaw || move == Move::ReadRawWithoutFlag; }

// One granule per step: reads fill out[0..count) from stored, writes fill
// stored from in[0..count).
void moveTags(Move move, uint8_t* stored, uint8_t* out, const uint8_t* in, uint64_t count)
{
    for (uint64_t i = 0; i < count; ++i) {
        switch (move) {
        case Move::ReadTags:
            out[i] = tagOf(stored[i]);
            break;
        case Move::ReadRaw:
            out[i] = stored[i];
            break;
        case Move::ReadRawWithoutFlag:
            out[i] = static_cast<uint8_t>(stored[i] & ~0x10);
            break;
        case Move::WriteTags:
            stored[i] = withTag(stored[i], in[i]);
            break;
        case Move::WriteTagsAndFlag:
            stored[i] = static_cast<uint8_t>((stored[i] & 0xF0) | (in[i] & 0xF) | 0x10);
            break;
        case Move::WriteRaw:
            stored[i] = in[i];
            break;
        }
    }
}

struct Chunk {
    uint64_t address;
    uint8_t* out;     // reads: at the chunk's first tag
    const uint8_t* in; // writes: at the chunk's first tag
    uint64_t offset;
    uint64_t size;
    uint64_t granules;
};

Chunk chunkOf(uint64_t address, uint8_t* buffer, uint64_t offset, uint64_t size)
{
    const uint64_t index = tagIndex(address, offset);
    return Chunk{address, buffer + index, buffer + index, offset, size, granuleCount(address, size)};
}

Chunk chunkOf(uint64_t address, const uint8_t* buffer, uint64_t offset, uint64_t size)
{
    return Chunk{address, nullptr, buffer + tagIndex(address, offset), offset, size, granuleCount(address, size)};
}

void reported(const TagStorage& storage, Move move, const Chunk& chunk)
{
    if (chunk.size == 0)
        return;
    uint8_t* stored = storage.tags + ((chunk.address - storage.base) >> 4);
    moveTags(move, stored, chunk.out, chunk.in, chunk.granules);
    const uint32_t count = static_cast<uint32_t>(chunk.granules);
    if (isRead(move)) {
        if (storage.readTrace != nullptr)
            storage.readTrace->fire(chunk.address, stored, chunk.offset, chunk.size, count);
    } else if (storage.writeTrace != nullptr) {
        storage.writeTrace->fire(chunk.address, stored, chunk.offset, chunk.size, count);
    }
}

void unreported(const TagArrayView& view, Move move, const Chunk& chunk)
{
    if (chunk.size == 0)
        return;
    moveTags(move, view.tags + ((chunk.address - granuleOf(view.base)) >> 4), chunk.out, chunk.in, chunk.granules);
}

} // namespace

void TagStorage::readTags(uint64_t address, uint8_t* buffer, uint64_t offset, uint64_t size) const
{
    reported(*this, Move::ReadTags, chunkOf(address, buffer, offset, size));
}

void TagStorage::readRaw(uint64_t address, uint8_t* buffer, uint64_t offset, uint64_t size) const
{
    reported(*this, Move::ReadRaw, chunkOf(address, buffer, offset, size));
}

void TagStorage::readRawWithoutFlag(uint64_t address, uint8_t* buffer, uint64_t offset, uint64_t size) const
{
    reported(*this, Move::ReadRawWithoutFlag, chunkOf(address, buffer, offset, size));
}

void TagStorage::writeTags(uint64_t address, const uint8_t* buffer, uint64_t offset, uint64_t size) const
{
    reported(*this, Move::WriteTags, chunkOf(address, buffer, offset, size));
}

void TagStorage::writeTagsAndFlag(uint64_t address, const uint8_t* buffer, uint64_t offset, uint64_t size) const
{
    reported(*this, Move::WriteTagsAndFlag, chunkOf(address, buffer, offset, size));
}

bool TagStorage::writeFlagged(uint64_t address, const uint8_t* buffer, uint64_t offset, uint64_t size) const
{
    const Chunk chunk = chunkOf(address, buffer, offset, size);
    for (uint64_t i = 0; i < chunk.granules; ++i) {
        if (tagFlagOf(chunk.in[i])) {
            reported(*this, Move::WriteTagsAndFlag, chunk);
            return true;
        }
    }
    return false;
}

void TagStorage::writeRaw(uint64_t address, const uint8_t* buffer, uint64_t offset, uint64_t size) const
{
    reported(*this, Move::WriteRaw, chunkOf(address, buffer, offset, size));
}

void TagArrayView::readTags(uint64_t address, uint8_t* buffer, uint64_t offset, uint64_t size) const
{
    unreported(*this, Move::ReadTags, chunkOf(address, buffer, offset, size));
}

void TagArrayView::readRaw(uint64_t address, uint8_t* buffer, uint64_t offset, uint64_t size) const
{
    unreported(*this, Move::ReadRaw, chunkOf(address, buffer, offset, size));
}

void TagArrayView::writeTagsAndFlag(uint64_t address, const uint8_t* buffer, uint64_t offset, uint64_t size) const
{
    unreported(*this, Move::WriteTagsAndFlag, chunkOf(address, buffer, offset, size));
}

void TagArrayView::writeRaw(uint64_t address, const uint8_t* buffer, uint64_t offset, uint64_t size) const
{
    unreported(*this, Move::WriteRaw, chunkOf(address, buffer, offset, size));
}

} // namespace pv
