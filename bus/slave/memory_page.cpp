/*
 * Keeps a bus page's bytes, access modes and grant marks per block, and hands out or takes back
 * direct host pointers to them. Region maps are applied first: they divide the page so that a
 * block never spans two regions, then fill in storage and modes. Reads and writes then go through
 * the block records, and a write first makes sure its block has write storage. A grant mark on a
 * block records that a host pointer may be held outside, so code that changes storage must revoke
 * before it swaps pointers. The revocation goes through the read or write handler, which the page
 * owns.
 */
#include "bus/slave/memory_page.h"

#include "bus/access_buffer.h"
#include "bus/downstream_request.h"
#include "bus/response_status.h"
#include "bus/slave/access_mode.h"
#include "bus/slave/page_access_owner.h"
#include "bus/slave/slave_storage.h"
#include "bus/transaction_attributes.h"

#include <algorithm>
#include <cstring>

namespace pv {

namespace {

// Copies one access's bytes; the usual sizes as fixed-size copies.
inline void copyBytes(uint8_t* to, const uint8_t* from, uint64_t bytes)
{
    // A constant size lets the compiler turn memcpy into a plain load and store, while still
    // allowing unaligned pointers.
    switch (bytes) {
    case 1: std::memcpy(to, from, 1); break;
    case 2: std::memcpy(to, from, 2); break;
    case 4: std::memcpy(to, from, 4); break;
    case 8: std::memcpy(to, from, 8); break;
    default: std::memcpy(to, from, bytes); break;
    }
}

constexpr uint32_t memoryMode = 0;


// The bytes of a run inside one page.
uint64_t runLength(const ke::range_t<uint64_t>& range)
{
    // Both ends are inclusive: 0x1000 to 0x13FF gives 0x400 bytes.
    return range.isEmpty() ? 0 : range.last - range.first + 1;
}

} // namespace

// The direction is chosen at compile time, so each instantiation contains just one of the two
// calls. The request's record is dereferenced unchecked and must be set.
template <class A>
Tx_Result MemoryPageHandler<A>::handle(DownstreamRequest<A>& request)
{
    if constexpr (A::isRead)
        return page_->handleRead(request.channel->attributes(), *request.record, request.address);
    else
        return page_->handleWrite(request.channel->attributes(), *request.record, request.address);
}

uint64_t MemoryPage::offsetInPage(uint64_t address, const AccessBuffer& record)
{
    // The result `size` serves as the refusal mark, since a real offset is at most 4095. Eight
    // bytes at 0x1FFC have offset 4092 and would end at 4100, so 4096 is returned; four bytes
    // there still fit.
    const uint64_t offset = address & (size - 1);
    return offset + record.accessBytes() <= size ? offset : size;
}

// The body of handle is in this source file, so both directions are instantiated here for the
// other translation units to link against.
template class MemoryPageHandler<AccessRead>;
template class MemoryPageHandler<AccessWrite>;

// Both pointers are set from the start, so a write here finds storage and does not reach the
// allocator, which is null for this page.
MemoryPage::MemoryPage() : ownPage_(new uint8_t[size]()), readHandler_(this), writeHandler_(this)
{
    single_.readStorage = single_.writeStorage = ownPage_.get();
    single_.setReadMode(memoryMode);
    single_.setWriteMode(memoryMode);
}

MemoryPage::MemoryPage(uint64_t base, SlaveStorage* storage, const MemoryPage* fillPage)
    : base_(base), storage_(storage), fill_(fillPage), readHandler_(this), writeHandler_(this)
{
}

// Members are destroyed in reverse order of declaration, so both handlers go while the block table
// and the page's own bytes still exist.
MemoryPage::~MemoryPage() = default;

// The options are referenced, not copied: the owner must outlive the page or be cleared with null,
// which drops both pointers together.
void MemoryPage::setOwner(PageAccessOwner* owner)
{
    owner_ = owner;
    config_ = owner ? &owner->options() : nullptr;
}

// From one 4096-byte block, shift 10 gives 4 parts whose pointers advance by 0, 1024, 2048 and
// 3072. A request for the same or a coarser size changes nothing.
void MemoryPage::splitBlocks(unsigned shift)
{
    if (shift >= blockShift_)
        return;
    const uint64_t newSize = uint64_t(1) << shift;
    const uint64_t parts = uint64_t(1) << (blockShift_ - shift);
    std::unique_ptr<BlockRecord[]> table(new BlockRecord[size >> shift]);
    for (uint64_t i = 0; i < blockCount(); ++i) {
        const BlockRecord& whole = table_ ? table_[i] : single_;
        for (uint64_t j = 0; j < parts; ++j) {
            BlockRecord& part = table[i * parts + j];
            // The flags are copied too, so each part still carries the grant marks of the whole
            // and a later revocation finds them.
            part = whole;
            if (part.readStorage)
                part.readStorage += j * newSize;
            if (part.writeStorage)
                part.writeStorage += j * newSize;
        }
    }
    // The old table is replaced only now because `whole` refers into it during the loop.
    table_ = std::move(table);
    blockShift_ = shift;
}

template <class Map>
bool MemoryPage::divideFor(const Map& map)
{
    const auto first = map.find(base_);
    const auto last = map.find(base_ + size - 1);
    // An already divided page goes on even under a single region, because its blocks must then be
    // updated one by one.
    if (first == last && !table_)
        return false;
    // The coarsest shift that puts every region boundary in the page on a block boundary. A region
    // starting at page offset 0x500 has 8 trailing zero bits, so the blocks become 256 bytes.
    unsigned shift = pageShift;
    for (auto region = first; region != last; ++region) {
        uint64_t next = 0;
        map.nextStart(region, next);
        const unsigned own = offsetAlignment(region->first);
        const unsigned after = offsetAlignment(next);
        shift = std::min(shift, std::min(own, after));
    }
    splitBlocks(shift);
    return true;
}

template <class Map>
bool MemoryPage::coversPage(const Map& map) const
{
    uint64_t next = 0;
    // A missing next region also counts as covered. With base 0x1000, a next start of 0x2000 lies
    // past 0x1FFF and passes, while 0x1800 does not.
    return !map.nextStart(map.find(base_), next) || next > base_ + size - 1;
}

void MemoryPage::applyStorageRegions(const StorageMap& regions, bool borrowFill, const MemoryPage* fillPage)
{
    if (regions.find(base_) == regions.find(base_ + size - 1) && !table_) {
        const StorageRegion& region = regions.at(base_);
        uint8_t* host = region.hostPointer(base_);
        traceDmi(5, base_, size, host);
        if (region.kind == StorageRegion::none) {
            // An existing page has no fill page to borrow: it keeps its own.
            if (fillPage)
                this->borrowFill(*fillPage);
            return;
        }
        if (region.kind > StorageRegion::readWrite)
            return;
        // Grants are withdrawn before the pointers change, while the marks still describe what was
        // handed out.
        revokeReadGrants(Range(base_, base_ + size - 1));
        revokeWriteGrants(Range(base_, base_ + size - 1));
        if (region.kind & StorageRegion::read)
            single_.readStorage = host;
        if (region.kind & StorageRegion::write)
            single_.writeStorage = host;
        single_.flags &= static_cast<uint16_t>(~BlockRecord::borrowsFillStorage);
        return;
    }
    // Every block inherits the fill contents at its own offset.
    if (!table_ && borrowFill && fillPage)
        this->borrowFill(*fillPage);
    // Dividing has to follow the borrowing: borrowFill writes only the undivided record, and
    // splitBlocks then moves the borrowed pointer forward for each part.
    divideFor(regions);
    for (uint64_t i = 0; i < blockCount(); ++i) {
        const uint64_t address = blockAddress(i);
        // After the division no region boundary lies inside a block, so the region at its first
        // address holds for the whole block.
        const StorageRegion& region = regions.at(address);
        uint8_t* host = region.hostPointer(address);
        traceDmi(5, address, blockSize(), host);
        if (region.kind == StorageRegion::none || region.kind > StorageRegion::readWrite)
            continue;
        BlockRecord& record = block(i << blockShift_);
        // Applying the same regions again leaves the pointers equal, and then existing grants stay
        // in force.
        const bool changes = ((region.kind & StorageRegion::read) && record.readStorage != host)
            || ((region.kind & StorageRegion::write) && record.writeStorage != host);
        if (changes) {
            // A master must not go on using memory that no longer backs it.
            revokeReadGrants(Range(address, address + blockSize() - 1));
            revokeWriteGrants(Range(address, address + blockSize() - 1));
        }
        if (region.kind & StorageRegion::read)
            record.readStorage = host;
        if (region.kind & StorageRegion::write)
            record.writeStorage = host;
    }
}

template <class Set>
void MemoryPage::applyModes(const ModeMap& modes, Set set)
{
    if (!divideFor(modes)) {
        set(single_, modes.at(base_));
        return;
    }
    for (uint64_t i = 0; i < blockCount(); ++i)
        set(block(i << blockShift_), modes.at(blockAddress(i)));
}

// Read and write maps may have different boundaries. A read boundary at 0x800 makes two blocks; a
// write boundary at 0x400 then makes four, each keeping the read mode it inherited.
void MemoryPage::applyReadModes(const ModeMap& modes)
{
    applyModes(modes, [](BlockRecord& r, uint32_t mode) { r.setReadMode(mode); });
}

void MemoryPage::applyWriteModes(const ModeMap& modes)
{
    applyModes(modes, [](BlockRecord& r, uint32_t mode) { r.setWriteMode(mode); });
}

// Needs a divided page. Modes are not compared here, as mergeBlocks checks them through the maps.
bool MemoryPage::storageContinuesFirstBlock() const
{
    const BlockRecord& first = table_[0];
    const auto continues = [this](const uint8_t* start, const uint8_t* storage, uint64_t i) {
        // With 1024-byte blocks, block 3 must start 3072 bytes after block 0. If block 0 has no
        // storage, the others must have none either.
        return start ? storage == start + (i << blockShift_) : storage == nullptr;
    };
    for (uint64_t i = 1; i < blockCount(); ++i) {
        const BlockRecord& r = table_[i];
        if (!continues(first.readStorage, r.readStorage, i) || !continues(first.writeStorage, r.writeStorage, i)
            || r.has(BlockRecord::borrowsFillStorage) != first.has(BlockRecord::borrowsFillStorage))
            return false;
    }
    return true;
}

void MemoryPage::mergeBlocks(const ModeMap& readModes, const ModeMap& writeModes)
{
    if (!table_ || !coversPage(readModes) || !coversPage(writeModes))
        return;
    // The merged record starts without grant marks, and revokeGrants skips unmarked blocks, so a
    // grant still out at that point could no longer be withdrawn.
    revokeReadGrants(Range(base_, base_ + size - 1));
    revokeWriteGrants(Range(base_, base_ + size - 1));
    // Blocks backed by unrelated memory stay divided so nothing is lost.
    if (!storageContinuesFirstBlock())
        return;
    // A copy, because the table is freed next. Modes come from this block and not from the maps,
    // so the caller must have applied the maps before merging.
    const BlockRecord first = table_[0];
    table_.reset();
    blockShift_ = pageShift;
    single_.readStorage = first.readStorage;
    single_.writeStorage = first.writeStorage;
    single_.flags = BlockRecord::initialFlags | (first.flags & BlockRecord::borrowsFillStorage);
    single_.setReadMode(first.readMode());
    single_.setWriteMode(first.writeMode());
}

uint64_t MemoryPage::limitOf(uint64_t offset) const
{
    // With base 0x1000, 1024-byte blocks and offset 0x500, the block starts at 0x1400 and the
    // limit is 0x1800. In the topmost page the last sum wraps to 0, which is kept as the answer.
    const uint64_t past = base_ + ((offset & (size - 1)) & ~(blockSize() - 1)) + blockSize();
    return past < base_ ? 0 : past;
}

uint8_t* MemoryPage::readStorage(uint64_t offset, uint64_t* limit)
{
    // The limit is filled in even when the block has no storage and null is returned.
    if (limit)
        *limit = limitOf(offset);
    uint8_t* pointer = readPointer(offset);
    // Without a pointer nothing was handed out, so no mark is set and nothing needs revoking
    // later.
    if (pointer)
        block(offset).flags |= BlockRecord::readGranted;
    return pointer;
}

uint8_t* MemoryPage::writeStorage(uint64_t offset, uint64_t* limit)
{
    if (limit)
        *limit = limitOf(offset);
    // Unlike the read query this may allocate, because a block without write storage gets some
    // first.
    return grantWritePointer(offset);
}

// Call this on an undivided page. One pointer stands for all 4096 bytes, so the fill page's read
// storage must be contiguous.
void MemoryPage::borrowFill(const MemoryPage& fillPage)
{
    single_.flags |= BlockRecord::borrowsFillStorage;
    single_.readStorage = fillPage.readPointer(0);
}

void MemoryPage::allocateBlockStorage(uint64_t offset, bool useSlab)
{
    BlockRecord& record = block(offset);
    const uint64_t blockBytes = blockSize();
    const uint64_t address = base_ + ((offset & (size - 1)) & ~(blockBytes - 1));
    const Range whole(address, address + blockBytes - 1);
    // Readers may hold pointers into the shared fill bytes; they are revoked before the copy, or
    // they would go on reading the fill after this block has changed.
    if (record.has(BlockRecord::borrowsFillStorage)) {
        revokeReadGrants(whole);
        revokeWriteGrants(whole);
        uint8_t* fresh = storage_->allocate(blockBytes, address, useSlab);
        std::memcpy(fresh, record.readStorage, blockBytes);
        record.readStorage = fresh;
        record.flags &= static_cast<uint16_t>(~BlockRecord::borrowsFillStorage);
        if (!record.writeStorage)
            record.writeStorage = fresh;
        return;
    }
    uint8_t* fresh = storage_->allocate(blockBytes, address, useSlab);
    std::memset(fresh, 0, blockBytes);
    // Only a missing side takes the new bytes, so a block that already has read storage keeps
    // reading from it.
    if (!record.readStorage)
        record.readStorage = fresh;
    if (!record.writeStorage)
        record.writeStorage = fresh;
}

void MemoryPage::ensureOwnStorage(uint64_t offset)
{
    if (!block(offset).writeStorage)
        allocateBlockStorage(offset, true);
    // A reader asked to hear of writes here. Revoking its grants also clears the watch mark, so
    // further writes do not repeat this until a new watch is set.
    if (block(offset).has(BlockRecord::watchWrites)) {
        const uint64_t address = base_ + ((offset & (size - 1)) & ~(blockSize() - 1));
        revokeReadGrants(Range(address, address + blockSize() - 1));
    }
}

uint8_t* MemoryPage::grantWritePointer(uint64_t offset)
{
    // Storage comes before the mark: allocating for a borrowing block revokes write grants and
    // would clear a mark set earlier.
    ensureOwnStorage(offset);
    block(offset).flags |= BlockRecord::writeGranted;
    return writePointer(offset);
}

MemoryPage::Range MemoryPage::directRange(uint64_t offset, bool& alsoOther, bool forRead) const
{
    // `same` selects the direction being asked for, and false selects the other one: for a write
    // query, `same` false gives the read mode.
    const auto mode = [forRead](const BlockRecord& r, bool same) {
        return (forRead == same) ? r.readMode() : r.writeMode();
    };
    const auto storage = [forRead](const BlockRecord& r, bool same) {
        return (forRead == same) ? r.readStorage : r.writeStorage;
    };
    // Storage is not tested here; the callers check the pointers before they offer them.
    if (!table_) {
        alsoOther = mode(single_, false) == memoryMode;
        return Range(base_, base_ + size - 1);
    }
    const uint64_t blockBytes = blockSize();
    // `next` continues `near` when it is memory with storage right beside.
    const auto continues = [&](const BlockRecord& next, const BlockRecord& near, bool same, bool upwards) {
        const uint8_t* n = storage(next, same);
        const uint8_t* m = storage(near, same);
        return mode(next, same) == memoryMode && n && m && n == (upwards ? m + blockBytes : m - blockBytes);
    };
    const uint64_t i = blockIndex(offset);
    uint64_t first = i;
    uint64_t last = i;
    alsoOther = true;
    while (first > 1 && continues(table_[first - 1], table_[first], true, false)) {
        --first;
        alsoOther = alsoOther && continues(table_[first], table_[first + 1], false, false);
    }
    // From block 0 with 1024-byte blocks, if block 1 continues it and block 2 does not, the run
    // ends at page offset 0x7FF.
    while (last + 1 < blockCount() && continues(table_[last + 1], table_[last], true, true)) {
        ++last;
        // Once the other direction fails to continue, the answer stays false, but the run itself
        // keeps growing for the direction asked for.
        alsoOther = alsoOther && continues(table_[last], table_[last - 1], false, true);
    }
    return Range(blockAddress(first), blockAddress(last + 1) - 1);
}

MemoryPage::Range MemoryPage::directReadRange(uint64_t offset, bool& alsoWritable) const
{
    return directRange(offset, alsoWritable, true);
}

MemoryPage::Range MemoryPage::directWriteRange(uint64_t offset, bool& alsoReadable) const
{
    return directRange(offset, alsoReadable, false);
}

void MemoryPage::offerReadGrant(AccessBuffer& record, uint64_t address)
{
    const uint64_t offset = address & (size - 1);
    bool alsoWritable = false;
    const Range range = directReadRange(offset, alsoWritable);
    // The pointer belongs to the start of the run, not to `address`, so it matches the range
    // stored in the record.
    uint8_t* read = readPointer(range.first - base_);
    traceDmi(0, address, runLength(range), read);
    record.hostRead = read;
    record.setHostRange(range);
    record.readResponse = range.isNotEmpty() && read != nullptr;
    record.further[0] = readLatencyAt(address);
    markReadGranted(range);
    if (record.watchWrites)
        watchWrites(range);
    const BlockRecord& own = block(offset);
    // `own` is a reference, so a watch mark set just above is seen and keeps the write pointer
    // back. Write storage must already exist, as a read offer does not allocate.
    if (alsoWritable && !own.has(BlockRecord::watchWrites) && own.writeMode() == memoryMode && own.writeStorage) {
        uint8_t* write = writePointer(range.first - base_);
        traceDmi(1, address, runLength(range), write);
        record.hostWrite = write;
        record.writeResponse = range.isNotEmpty() && write != nullptr;
        record.further[1] = writeLatencyAt(address);
        markWriteGranted(range);
    }
}

void MemoryPage::offerWriteGrant(AccessBuffer& record, uint64_t address)
{
    const uint64_t offset = address & (size - 1);
    bool alsoReadable = false;
    const Range range = directWriteRange(offset, alsoReadable);
    // This may replace the block's storage, so the read side is examined afterwards and offers the
    // new bytes, not the borrowed fill.
    uint8_t* write = grantWritePointer(range.first - base_);
    traceDmi(3, address, runLength(range), write);
    record.hostWrite = write;
    record.setHostRange(range);
    record.writeResponse = range.isNotEmpty() && write != nullptr;
    record.further[1] = writeLatencyAt(address);
    markWriteGranted(range);
    const BlockRecord& own = block(offset);
    if (alsoReadable && own.readMode() == memoryMode && own.readStorage) {
        uint8_t* read = readPointer(range.first - base_);
        traceDmi(2, address, runLength(range), read);
        record.hostRead = read;
        record.readResponse = range.isNotEmpty() && read != nullptr;
        record.further[0] = readLatencyAt(address);
        markReadGranted(range);
    }
}

void MemoryPage::markBlocks(const Range& range, uint16_t flag)
{
    if (range.isEmpty())
        return;
    if (!table_) {
        single_.flags |= flag;
        return;
    }
    // Both ends are inclusive and blockIndex drops the page address, so the range must lie within
    // this page.
    for (uint64_t i = blockIndex(range.first); i <= blockIndex(range.last); ++i)
        table_[i].flags |= flag;
}

// Works on whole blocks: with 1024-byte blocks, a range of page offsets 0x500 to 0x5FF withdraws
// 0x400 to 0x7FF. Blocks without the mark cause no call to the handler, so repeated revocation is
// harmless.
template <class A>
void MemoryPage::revokeGrants(const Range& range, uint16_t flag, uint16_t alsoClear, MemoryPageHandler<A>& handler,
                              bool traceClear)
{
    if (range.isEmpty())
        return;
    const uint64_t firstBlock = table_ ? blockIndex(range.first) : 0;
    const uint64_t lastBlock = table_ ? blockIndex(range.last) : 0;
    for (uint64_t i = firstBlock; i <= lastBlock; ++i) {
        BlockRecord& record = table_ ? table_[i] : single_;
        if (traceClear)
            traceDmi(4, blockAddress(i), blockSize(), nullptr);
        if (!record.has(flag))
            continue;
        // The marks are cleared before the handler runs, so a mark set during that call is not
        // wiped out afterwards.
        record.flags &= static_cast<uint16_t>(~(flag | alsoClear));
        const uint64_t address = blockAddress(i);
        handler.revokeAll(Range(address, address + blockSize() - 1));
    }
}

void MemoryPage::revokeReadGrants(const Range& range)
{
    revokeGrants(range, BlockRecord::readGranted, BlockRecord::watchWrites, readHandler_, true);
}

void MemoryPage::revokeWriteGrants(const Range& range)
{
    revokeGrants(range, BlockRecord::writeGranted, 0, writeHandler_, true);
}

void MemoryPage::watchWrites(const Range& range)
{
    // Writers holding a host pointer would bypass the page. Taking their grants back sends later
    // writes through ensureOwnStorage, which acts on the watch mark.
    revokeGrants(range, BlockRecord::writeGranted, 0, writeHandler_, false);
    if (range.isEmpty())
        return;
    if (!table_) {
        single_.flags |= BlockRecord::watchWrites;
        return;
    }
    for (uint64_t i = blockIndex(range.first); i <= blockIndex(range.last); ++i)
        table_[i].flags |= BlockRecord::watchWrites;
}

void MemoryPage::readBytes(uint64_t offset, uint8_t* to, uint64_t bytes) const
{
    while (bytes != 0) {
        // Neighbouring blocks may have unrelated storage, so a copy stops at each block end. With
        // 1024-byte blocks, 8 bytes at offset 1020 are read as 4 and 4.
        const uint64_t inBlock = blockSize() - (offset & (blockSize() - 1));
        const uint64_t part = bytes < inBlock ? bytes : inBlock;
        const uint8_t* from = readPointer(offset);
        // A block without read storage shows the fill page at the same offset, or zeros if that
        // has none either.
        if (!from && fill_)
            from = fill_->readPointer(offset);
        if (from)
            copyBytes(to, from, part);
        else
            std::memset(to, 0, part);
        to += part;
        offset += part;
        bytes -= part;
    }
}

void MemoryPage::writeBytes(uint64_t offset, const uint8_t* from, uint64_t bytes)
{
    while (bytes != 0) {
        const uint64_t inBlock = blockSize() - (offset & (blockSize() - 1));
        const uint64_t part = bytes < inBlock ? bytes : inBlock;
        // Done for each part, since every block touched may need its own allocation or have its
        // own watching reader.
        ensureOwnStorage(offset);
        copyBytes(writePointer(offset), from, part);
        from += part;
        offset += part;
        bytes -= part;
    }
}

Tx_Result MemoryPage::readMemory(AccessBuffer& record, uint64_t offset)
{
    // `size` is the refusal mark from offsetInPage; no byte is copied in that case.
    if (offset == size)
        return abortAccess(record);
    readBytes(offset, record.data, record.accessBytes());
    record.finishWithStatus(ResponseStatus::OK);
    return Tx_Result(ResponseStatus::OK);
}

Tx_Result MemoryPage::writeMemory(AccessBuffer& record, uint64_t offset)
{
    if (offset == size)
        return abortAccess(record);
    writeBytes(offset, record.data, record.accessBytes());
    record.finishWithStatus(ResponseStatus::OK);
    return Tx_Result(ResponseStatus::OK);
}

Tx_Result MemoryPage::abortAccess(AccessBuffer& record)
{
    // The status goes both into the record and into the return value, as on the successful paths.
    record.finishWithStatus(ResponseStatus::ABORT);
    return Tx_Result(ResponseStatus::ABORT);
}

unsigned MemoryPage::offsetAlignment(uint64_t address)
{
    const uint64_t offset = address & (size - 1);
    // Offset 0 is handled apart because __builtin_ctzll is undefined for 0. An offset of 0x400
    // gives 10.
    return offset == 0 ? pageShift : static_cast<unsigned>(__builtin_ctzll(offset));
}

} // namespace pv
