// The blocks of a memory page: division, direct runs, borrowing the fill
// page and the copy on first write, provided read storage, and grant marks.

#include "bus_test_support.h"

#include "bus/access_buffer.h"
#include "bus/response_status.h"
#include "bus/slave/memory_page.h"
#include "bus/transaction_attributes.h"
#include "bus/slave/slave_storage.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using bustest::Range;
typedef pv::BlockRecord Block;

// A page-store page at 0x7000 beside a fill page holding `fill`.
struct StorePage {
    explicit StorePage(uint8_t fill = 0xEE) : page(0x7000, &storage, &fillPage)
    {
        std::memset(fillPage.data(), fill, pv::MemoryPage::size);
    }
    // Sets both directions of the one block that holds the offset. Called on an undivided page it
    // covers all 4096 bytes, and a later splitBlocks hands the modes on to each new block.
    void memoryModes(pv::MemoryPage& p, uint64_t offset)
    {
        p.block(offset).setReadMode(0);
        p.block(offset).setWriteMode(0);
    }

    // The declaration order matters: page is given the addresses of storage and fillPage, so it is
    // built after them and destroyed before them.
    pv::SlaveStorage storage;
    pv::MemoryPage fillPage;
    pv::MemoryPage page;
};

TEST(MemoryPage, ANewStorePageHasNoStorageAndAbortsBothWays)
{
    StorePage s;
    const Block& b = s.page.block(0);
    EXPECT_EQ(b.readStorage, nullptr);
    EXPECT_EQ(b.writeStorage, nullptr);
    EXPECT_EQ(b.flags, 0x220);
    EXPECT_FALSE(s.page.isDivided());
    EXPECT_EQ(s.page.blockShift(), 12u);
}

TEST(MemoryPage, DivisionKeepsEachBlocksStorageAtItsPosition)
{
    // The shift is the base-two logarithm of the block size, so blocks times size is always 4096:
    // shift 4 gives 256 blocks of 16 bytes.
    const struct {
        unsigned shift;
        uint64_t blocks;
    } cases[] = {{11, 2}, {0, 4096}, {4, 256}};
    for (const auto& c : cases) {
        StorePage s;
        s.page.borrowFill(s.fillPage);
        s.page.splitBlocks(c.shift);
        EXPECT_TRUE(s.page.isDivided());
        EXPECT_EQ(s.page.blockSize() * c.blocks, 4096u);
        for (uint64_t i = 0; i < c.blocks; ++i) {
            // With shift 4, block 3 starts at 0x30 and must read from the fill page at 0x30. A
            // missing write pointer has to stay null in every block; null plus an offset would
            // pass for storage.
            const uint64_t offset = i << c.shift;
            ASSERT_EQ(s.page.block(offset).readStorage, s.fillPage.data() + offset) << c.shift << " " << i;
            ASSERT_EQ(s.page.block(offset).writeStorage, nullptr);
            ASSERT_TRUE(s.page.block(offset).has(Block::borrowsFillStorage));
        }
        // Asks for blocks twice as large. A split only refines, so the page keeps its blocks; for
        // shift 11 this request would have meant an undivided page.
        s.page.splitBlocks(c.shift + 1);
        EXPECT_EQ(s.page.blockShift(), c.shift) << "never coarser";
    }
}

TEST(MemoryPage, DirectRunsNeverExtendBackIntoBlockZero)
{
    StorePage s;
    // Reads and writes share one allocation, so after the split the two halves are still adjacent
    // in host memory and a run may cross from one to the other.
    s.page.block(0).readStorage = s.page.block(0).writeStorage = s.storage.allocate(4096, 0x7000, false);
    s.memoryModes(s.page, 0);
    s.page.splitBlocks(11);
    bool alsoWritable = false;
    EXPECT_EQ(s.page.directReadRange(0x100, alsoWritable), Range(0x7000, 0x7FFF));
    EXPECT_TRUE(alsoWritable);
    // Offset 0x900 lies in block 1, since 0x900 >> 11 is 1. Block 0 matches in mode and storage,
    // yet the range starts at 0x7800: a run grows forward from the block asked for.
    EXPECT_EQ(s.page.directReadRange(0x900, alsoWritable), Range(0x7800, 0x7FFF));
    EXPECT_EQ(s.page.directWriteRange(0x900, alsoWritable), Range(0x7800, 0x7FFF));

    // Block 1 aborting writes: the read run goes on, the write grant not.
    s.page.block(0x800).setWriteMode(2);
    EXPECT_EQ(s.page.directReadRange(0x100, alsoWritable), Range(0x7000, 0x7FFF));
    // The flag speaks for the whole returned range, so one block that aborts writes clears it. The
    // write query below ends its range before that block, at 0x77FF.
    EXPECT_FALSE(alsoWritable);
    EXPECT_EQ(s.page.directWriteRange(0x100, alsoWritable), Range(0x7000, 0x77FF));

    // Storage not contiguous stops the run.
    s.page.block(0x800).readStorage = s.storage.allocate(2048, 0x7800, false);
    // A run is served through a single host pointer. Block 1 now has an allocation of its own, so
    // block 0's pointer plus 0x800 no longer reaches it.
    EXPECT_EQ(s.page.directReadRange(0x100, alsoWritable), Range(0x7000, 0x77FF));
}

TEST(MemoryPage, AnUndividedPageAlwaysOffersTheWholePage)
{
    StorePage s;
    s.page.borrowFill(s.fillPage);
    s.memoryModes(s.page, 0);
    bool alsoWritable = false;
    EXPECT_EQ(s.page.directReadRange(0x123, alsoWritable), Range(0x7000, 0x7FFF));
    // True although the block has no write storage yet: the flag follows the modes. Whoever uses
    // it still has to look at the write pointer itself.
    EXPECT_TRUE(alsoWritable);
}

TEST(MemoryPage, BorrowedReadsFollowTheFillUntilTheFirstWrite)
{
    StorePage s(0x11);
    s.page.borrowFill(s.fillPage);
    s.memoryModes(s.page, 0);
    EXPECT_EQ(s.page.readPointer(0x40)[0], 0x11);
    EXPECT_EQ(s.storage.bytesHeld(), 0u) << "reads allocate nothing";

    // Borrowing shares the fill page's memory and takes no snapshot, so a change of the fill shows
    // at once in the page.
    std::memset(s.fillPage.data(), 0x22, 4096); // the fill changes before the write
    EXPECT_EQ(s.page.readPointer(0x40)[0], 0x22);
    *s.page.grantWritePointer(0x40) = 0x99;
    // The page's 4096 bytes plus 8 more that the storage counts per allocation; a block of 2048
    // bytes likewise counts as 2056.
    EXPECT_EQ(s.storage.bytesHeld(), 4104u);
    EXPECT_FALSE(s.page.block(0).has(Block::borrowsFillStorage));
    EXPECT_TRUE(s.page.block(0).has(Block::writeGranted));
    EXPECT_EQ(s.page.readPointer(0x40)[0], 0x99);
    // The copy is made at the first write and holds the fill of that moment, 0x22, not the 0x11
    // from the time of borrowing.
    EXPECT_EQ(s.page.readPointer(0x41)[0], 0x22) << "the rest keeps the fill";

    std::memset(s.fillPage.data(), 0x33, 4096); // and after: the page keeps its own
    EXPECT_EQ(s.page.readPointer(0x41)[0], 0x22);
}

TEST(MemoryPage, ProvidedReadStorageKeepsServingReadsAfterAWrite)
{
    StorePage s;
    uint8_t provided[4096];
    std::memset(provided, 0x5A, sizeof provided);
    // Set directly, without borrowsFillStorage. That flag decides what a first write does: without
    // it nothing is copied, and the block ends up with separate read and write storage.
    s.page.block(0).readStorage = provided;
    s.memoryModes(s.page, 0);
    s.page.ensureOwnStorage(0x10);
    uint8_t* written = s.page.writePointer(0x10);
    ASSERT_NE(written, nullptr);
    EXPECT_EQ(written[0], 0) << "fresh write storage is zero-filled";
    *written = 7;
    EXPECT_EQ(s.page.readPointer(0x10), provided + 0x10);
    EXPECT_EQ(provided[0x10], 0x5A) << "read-only storage untouched";
}

TEST(MemoryPage, ADividedBorrowingBlockCopiesOnlyItself)
{
    StorePage s(0x44);
    s.page.borrowFill(s.fillPage);
    s.page.splitBlocks(11);
    s.page.ensureOwnStorage(0x900);
    EXPECT_EQ(s.storage.bytesHeld(), 2056u);
    EXPECT_TRUE(s.page.block(0).has(Block::borrowsFillStorage));
    EXPECT_FALSE(s.page.block(0x800).has(Block::borrowsFillStorage));
    EXPECT_EQ(s.page.readPointer(0x900)[0], 0x44);
    // Equal bytes at another address: block 1 has its copy, while block 0 goes on reading the fill
    // page.
    EXPECT_NE(s.page.readPointer(0x900), s.fillPage.data() + 0x900);
}

TEST(MemoryPage, RevocationTellsChannelsOnlyForGrantedBlocks)
{
    StorePage s;
    s.page.borrowFill(s.fillPage);
    s.page.splitBlocks(11);
    s.page.markReadGranted(Range(0x7800, 0x7FFF));
    s.page.watchWrites(Range(0x7800, 0x7FFF));
    EXPECT_FALSE(s.page.block(0).has(Block::readGranted));
    EXPECT_TRUE(s.page.block(0x800).has(Block::readGranted));
    EXPECT_TRUE(s.page.block(0x800).has(Block::watchWrites));
    // The next write to the watched block withdraws its read grant.
    s.page.ensureOwnStorage(0x800);
    // A watch works once. The first write takes away the read grant and the watch together, so a
    // reader has to ask again and set a new watch.
    EXPECT_FALSE(s.page.block(0x800).has(Block::readGranted));
    EXPECT_FALSE(s.page.block(0x800).has(Block::watchWrites));
    // Empty and reversed ranges change nothing.
    s.page.markWriteGranted(Range(1, 0));
    // Both ends lie in block 1, so a loop from first to last block index would still mark it. The
    // order of the ends has to be checked before they become indices.
    s.page.markWriteGranted(Range(0x7900, 0x7800));
    EXPECT_FALSE(s.page.block(0x800).has(Block::writeGranted));
}

TEST(MemoryPage, AStandAlonePageReadsAndWritesAcrossItsBlocks)
{
    pv::MemoryPage page;
    page.splitBlocks(4);
    pv::AccessBuffer record;
    uint8_t bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    record.data = bytes;
    record.beatCount = 1;
    record.accessSize = 3;
    pv::TransactionAttributes attributes;
    // The 8 bytes start at 0x1C in block 1 and cross into block 2 after four of them. Byte value 5
    // therefore lands at 0x20, which the last check reads directly.
    EXPECT_EQ(page.handleWrite(attributes, record, 0x1C).status, static_cast<uint32_t>(pv::ResponseStatus::OK));
    uint8_t back[8] = {};
    record.data = back;
    EXPECT_EQ(page.handleRead(attributes, record, 0x1C).status, static_cast<uint32_t>(pv::ResponseStatus::OK));
    EXPECT_EQ(std::memcmp(back, bytes, 8), 0);
    EXPECT_EQ(page.readPointer(0x20)[0], 5);
}

} // namespace

namespace {

typedef pv::MemoryPage::ModeMap ModeMap;
typedef pv::MemoryPage::StorageMap StorageMap;

TEST(IntervalMap, AssignSplitsAndKeepsWhatFollows)
{
    ModeMap map(1);
    // Both ends are inclusive. The single region of value 1 becomes three: up to 0xFFF, 0x1000 to
    // 0x1FFF, and from 0x2000 on.
    map.assign(0x1000, 0x1FFF, 0);
    EXPECT_EQ(map.at(0xFFF), 1u);
    EXPECT_EQ(map.at(0x1000), 0u);
    EXPECT_EQ(map.at(0x2000), 1u);
    map.assign(0x3000, 0x2000, 5); // reversed: nothing
    EXPECT_EQ(map.size(), 3u);
    // The last address has no successor, so code that computes last + 1 wraps to 0 here. The range
    // must still replace everything, the top address included.
    map.assign(0, ~uint64_t(0), 2); // the whole space
    EXPECT_EQ(map.size(), 1u);
    EXPECT_EQ(map.at(~uint64_t(0)), 2u);
}

TEST(IntervalMap, NeighboursOfTheSameValueJoin)
{
    ModeMap map(1);
    map.assign(0x1000, 0x1FFF, 0);
    map.assign(0x2000, 0x2FFF, 0); // meets the region before: one region
    EXPECT_EQ(map.size(), 3u);
    // Writes the value that is already there. No boundary may appear at 0x3000 or 0x4000, because
    // each boundary inside a page makes its blocks smaller.
    map.assign(0x3000, 0x3FFF, 1); // same as what follows and precedes it
    EXPECT_EQ(map.size(), 3u);
    map.assign(0x1800, 0x27FF, 0); // inside a region of the same value
    EXPECT_EQ(map.size(), 3u);
    map.assign(0x1000, 0x2FFF, 1); // the whole region back: everything joins
    EXPECT_EQ(map.size(), 1u);
}

TEST(IntervalMap, JoinedStorageKeepsTheFirstLatency)
{
    StorageMap map;
    pv::StorageRegion first;
    first.kind = pv::StorageRegion::readWrite;
    // The offset is host address minus bus address. Neighbouring regions with equal offsets are
    // therefore contiguous in host memory and can join.
    first.hostOffset = 0x100;
    first.readLatency = 5;
    pv::StorageRegion second = first;
    second.readLatency = 9;
    map.assign(0x1000, 0x1FFF, first);
    map.assign(0x2000, 0x2FFF, second);
    // The default region, the joined one from 0x1000 to 0x2FFF, and the default again. A different
    // latency alone does not keep regions apart.
    EXPECT_EQ(map.size(), 3u);
    EXPECT_EQ(map.at(0x2800).readLatency, 5u);
    // A region after the range with the same storage takes the range's latency.
    pv::StorageRegion third = first;
    third.readLatency = 7;
    map.assign(0x800, 0xFFF, third);
    EXPECT_EQ(map.at(0x1800).readLatency, 7u);
    EXPECT_EQ(map.size(), 3u);
}

TEST(MemoryPage, RegionBoundariesDivideThePage)
{
    // The lowest set bit of a boundary limits the block size: 0x7800 has bit 11 and 0x7010 bit 4.
    // 0x6FF0 lies below the page, which stays whole.
    const struct {
        uint64_t boundary;
        unsigned shift;
    } cases[] = {{0x7800, 11}, {0x7001, 0}, {0x7010, 4}, {0x6FF0, 12}};
    for (const auto& c : cases) {
        StorePage s;
        ModeMap modes(1);
        modes.assign(c.boundary, ~uint64_t(0), 0);
        s.page.applyReadModes(modes);
        EXPECT_EQ(s.page.blockShift(), c.shift) << std::hex << c.boundary;
        EXPECT_EQ(s.page.isDivided(), c.shift < 12);
        EXPECT_EQ(s.page.block(0xFFF).readMode(), 0u);
        // For the boundary 0x6FF0 the new region already covers the page's start, so block 0 has
        // mode 0 there and mode 1 in the other cases.
        EXPECT_EQ(s.page.block(0).readMode(), c.boundary > 0x7000 ? 1u : 0u);
    }
}

TEST(MemoryPage, AStartBelowThePageCountsForDivision)
{
    StorePage s;
    ModeMap modes(1);
    modes.assign(0x6010, 0x7007, 0); // starts in the page below, ends at 0x7007
    s.page.applyReadModes(modes);
    // The first address after the region, 0x7008, has bit 3 as its lowest set bit, which gives
    // 8-byte blocks. Block 0 ends exactly at 0x7007, so no block mixes two modes.
    EXPECT_EQ(s.page.blockShift(), 3u);
    EXPECT_EQ(s.page.block(0).readMode(), 0u);
    EXPECT_EQ(s.page.block(8).readMode(), 1u);
}

TEST(MemoryPage, OneRegionSetsTheSingleBlock)
{
    StorePage s;
    StorageMap regions;
    s.page.applyStorageRegions(regions, true, &s.fillPage);
    ModeMap modes(3);
    s.page.applyWriteModes(modes);
    EXPECT_FALSE(s.page.isDivided());
    EXPECT_EQ(s.page.block(0).readStorage, s.fillPage.data());
    EXPECT_TRUE(s.page.block(0).has(pv::BlockRecord::borrowsFillStorage));
    EXPECT_EQ(s.page.block(0).writeMode(), 3u);
    // Applied again on the existing page, without a fill page: kept.
    s.page.applyStorageRegions(regions, false, nullptr);
    // A region that brings no storage does not clear what the block has. Applying the maps again
    // must not lose the borrowed pointer.
    EXPECT_EQ(s.page.block(0).readStorage, s.fillPage.data());
}

TEST(MemoryPage, ProvidedStorageOverPartOfThePage)
{
    StorePage s(0x66);
    static uint8_t host[0x800];
    StorageMap regions;
    pv::StorageRegion provided;
    provided.kind = pv::StorageRegion::read;
    // Chosen so that bus address plus offset gives the host address: 0x7810 maps to host + 0x10.
    provided.hostOffset = static_cast<int64_t>(reinterpret_cast<uintptr_t>(host) - 0x7800);
    regions.assign(0x7800, 0x7FFF, provided);
    s.page.applyStorageRegions(regions, true, &s.fillPage);
    ASSERT_EQ(s.page.blockShift(), 11u);
    EXPECT_EQ(s.page.readPointer(0x10), s.fillPage.data() + 0x10);
    EXPECT_EQ(s.page.readPointer(0x810), host + 0x10);
    // The block keeps borrowing: its first write copies the provided bytes.
    host[0x20] = 0x77;
    // The first write copies from wherever the block reads at that time, here the host array and
    // not the fill page, so 0x77 is expected and not 0x66.
    s.page.ensureOwnStorage(0x820);
    EXPECT_EQ(s.page.readPointer(0x820)[0], 0x77);
    EXPECT_EQ(s.page.readPointer(0x820), s.page.writePointer(0x820));
    EXPECT_NE(s.page.readPointer(0x820), host + 0x20);
}

TEST(MemoryPage, ChangedStorageWithdrawsTheBlocksGrants)
{
    StorePage s;
    s.page.borrowFill(s.fillPage);
    s.page.splitBlocks(11);
    s.page.markReadGranted(Range(0x7000, 0x7FFF));
    static uint8_t host[0x800];
    StorageMap regions;
    pv::StorageRegion provided;
    provided.kind = pv::StorageRegion::readWrite;
    provided.hostOffset = static_cast<int64_t>(reinterpret_cast<uintptr_t>(host) - 0x7800);
    regions.assign(0x7800, 0x7FFF, provided);
    // Block 1 now reads from the host array, so pointers handed out for it are out of date and its
    // grant goes. Block 0 keeps its storage and its grant.
    s.page.applyStorageRegions(regions, false, nullptr);
    EXPECT_TRUE(s.page.block(0).has(pv::BlockRecord::readGranted));
    EXPECT_FALSE(s.page.block(0x800).has(pv::BlockRecord::readGranted));
}

TEST(MemoryPage, MergingKeepsStorageOrTheDivision)
{
    for (bool contiguous : {true, false}) {
        StorePage s(0x12);
        s.page.borrowFill(s.fillPage);
        ModeMap modes(0);
        modes.assign(0x7800, 0x7FFF, 1);
        s.page.applyReadModes(modes);
        ASSERT_TRUE(s.page.isDivided());
        // Giving block 1 its own copy breaks the contiguity with block 0. One pointer cannot serve
        // both then, and the merge has to leave the page divided.
        if (!contiguous)
            s.page.ensureOwnStorage(0x900);
        const ModeMap whole(0);
        s.page.applyReadModes(whole);
        // Applying a uniform map evens out the modes but leaves the division as it is. Merging is
        // a separate step and comes after the modes agree.
        s.page.mergeBlocks(whole, whole);
        EXPECT_EQ(s.page.isDivided(), !contiguous);
        EXPECT_EQ(s.page.readPointer(0x900)[0], 0x12);
        EXPECT_EQ(s.page.block(0x900).readMode(), 0u);
        // Still borrowing after a merge: the next write copies, not writes the fill.
        s.page.ensureOwnStorage(0x10);
        *s.page.writePointer(0x10) = 1;
        EXPECT_EQ(s.fillPage.data()[0x10], 0x12);
    }
}

TEST(MemoryPage, StorageQueriesMarkAndLimit)
{
    StorePage s;
    s.page.borrowFill(s.fillPage);
    uint64_t limit = 0;
    EXPECT_EQ(s.page.readStorage(0x10, &limit), s.fillPage.data() + 0x10);
    // The limit is the bus address just past the storage: 0x7000 + 0x1000.
    EXPECT_EQ(limit, 0x8000u);
    EXPECT_EQ(s.storage.bytesHeld(), 0u);
    // The caller now holds a direct pointer, so the query itself marks the block as granted;
    // otherwise a later change of storage would not withdraw it.
    EXPECT_TRUE(s.page.block(0).has(pv::BlockRecord::readGranted));
    uint8_t* w = s.page.writeStorage(0x10, &limit);
    EXPECT_NE(w, s.fillPage.data() + 0x10);
    EXPECT_EQ(s.storage.bytesHeld(), 4104u);

    // Being constructed with a fill page is not enough to read from it. Without borrowFill or
    // applied regions the read pointer stays null.
    pv::MemoryPage writeOnly(0x9000, &s.storage, &s.fillPage);
    EXPECT_EQ(writeOnly.readStorage(0, nullptr), nullptr) << "no read storage: null";
    pv::MemoryPage top(0xFFFFFFFFFFFFF000ull, &s.storage, nullptr);
    top.readStorage(0, &limit);
    // One past the top page wraps: 0xFFFFFFFFFFFFF000 + 0x1000 is 0. A limit of 0 thus stands for
    // the end of the address space and not for an empty range.
    EXPECT_EQ(limit, 0u);
}

} // namespace

namespace {

TEST(MemoryPage, AReadOfferOnABorrowingPageGivesTheFillAndNoWritePointer)
{
    StorePage s(0x3C);
    s.page.borrowFill(s.fillPage);
    s.memoryModes(s.page, 0);
    pv::AccessBuffer record;
    s.page.offerReadGrant(record, 0x7123);
    // The address 0x7123 is inside the block, but pointer and range both describe the block from
    // its start.
    EXPECT_EQ(record.hostRead, s.fillPage.data());
    EXPECT_EQ(record.hostRange(), Range(0x7000, 0x7FFF));
    EXPECT_EQ(record.readResponse, 1);
    EXPECT_EQ(record.hostWrite, nullptr) << "no write storage yet";
    EXPECT_EQ(record.writeResponse, 0);
    EXPECT_TRUE(s.page.block(0).has(pv::BlockRecord::readGranted));
    EXPECT_EQ(s.storage.bytesHeld(), 0u);
}

TEST(MemoryPage, AWriteOfferAllocatesAndOffersBothWays)
{
    StorePage s(0x3C);
    s.page.borrowFill(s.fillPage);
    s.memoryModes(s.page, 0);
    pv::AccessBuffer record;
    s.page.offerWriteGrant(record, 0x7010);
    ASSERT_NE(record.hostWrite, nullptr);
    EXPECT_NE(record.hostWrite, s.fillPage.data());
    EXPECT_EQ(record.hostWrite[0x10], 0x3C) << "the fill was copied";
    // After the copy, reads have to come from the new storage too. A reader left on the fill page
    // would miss the writes made through hostWrite.
    EXPECT_EQ(record.hostRead, record.hostWrite);
    EXPECT_EQ(record.readResponse, 1);
    EXPECT_EQ(record.writeResponse, 1);
    EXPECT_TRUE(s.page.block(0).has(pv::BlockRecord::writeGranted));
    EXPECT_TRUE(s.page.block(0).has(pv::BlockRecord::readGranted));
}

TEST(MemoryPage, AWatchedReadOfferWithholdsTheWritePointer)
{
    StorePage s;
    s.page.borrowFill(s.fillPage);
    s.memoryModes(s.page, 0);
    // With storage of its own the block could offer a write pointer, so the watch request is the
    // only reason for the null below. Writes through a direct pointer would go past the watch.
    s.page.ensureOwnStorage(0);
    pv::AccessBuffer record;
    record.watchWrites = 1;
    s.page.offerReadGrant(record, 0x7000);
    EXPECT_NE(record.hostRead, nullptr);
    EXPECT_EQ(record.hostWrite, nullptr);
    EXPECT_TRUE(s.page.block(0).has(pv::BlockRecord::watchWrites));
}

} // namespace
