// The slave's control behaviours over its page store: access modes over
// ranges (end 0 and all ones), storage queries, and provided storage.

#include "bus/slave/bus_slave.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

// Each test builds a fresh slave with makeSlave, changes or queries it through its control member,
// and then looks at the result in page and block records, storage pointers or byte counts. In the
// mode checks, 0 is what memory access leaves, 2 is what abort leaves, and 1 is the state before
// any change. findOrCreatePage makes pages on demand, and the tests keep references to them across
// control calls, so they rely on a page staying in place while its modes or storage change.
typedef ke::range_t<uint64_t> Range;

std::unique_ptr<pv::BusSlave> makeSlave()
{
    return std::unique_ptr<pv::BusSlave>(pv::BusSlave::create("top.ram", nullptr, 0x100000, 3));
}

TEST(BusSlaveControl, SetAccessCoversItsRangeAndTheEndsMeaningTheTop)
{
    // inside must change and outside must not. In the first row the end is exclusive: 0xFFF is
    // covered, 0x1000 is not. An outside of 0 means that the row has no address to check there.
    const struct {
        uint64_t start, end;
        uint64_t inside, outside;
    } cases[] = {
        {0, 0x1000, 0xFFF, 0x1000},
        {0, 0, 0xFFFFFFFFFFFFFFFFull, 0},       // end 0: up to the top
        {0x2000, ~uint64_t(0), ~uint64_t(0), 0x1FFF}, // end all ones: the top too
    };
    for (const auto& c : cases) {
        // A new slave for each row keeps earlier ranges out. After the second row everything is
        // memory, so 0x1FFF in the third would read 0 instead of 1.
        auto slave = makeSlave();
        // This page exists before setAccess, so the change has to reach pages already in the
        // store.
        pv::MemoryPage& before = slave->findOrCreatePage(c.inside);
        slave->control.setAccess(c.start, c.end, pv::ACCESSTYPE_READWRITE, pv::ACCESSMODE_MEMORY);
        EXPECT_EQ(before.block(c.inside).readMode(), 0u) << std::hex << c.start << " " << c.end;
        EXPECT_EQ(before.block(c.inside).writeMode(), 0u);
        if (c.outside != 0) {
            EXPECT_EQ(slave->findOrCreatePage(c.outside).block(c.outside).readMode(), 1u);
        }
    }
}

TEST(BusSlaveControl, SetAccessOfOneDirectionAndEmptyRanges)
{
    auto slave = makeSlave();
    pv::MemoryPage& page = slave->findOrCreatePage(0);
    slave->control.setAccess(0, 0x1000, pv::ACCESSTYPE_READ, pv::ACCESSMODE_ABORT);
    EXPECT_EQ(page.block(0).readMode(), 2u);
    EXPECT_EQ(page.block(0).writeMode(), 1u) << "write modes unchanged";
    // Either range, if applied, would put a boundary at 0x800 inside the page and divide it, so
    // the isDivided check covers both calls.
    slave->control.setAccess(0x800, 0x800, pv::ACCESSTYPE_READWRITE, pv::ACCESSMODE_MEMORY);
    slave->control.setAccess(0x900, 0x800, pv::ACCESSTYPE_READWRITE, pv::ACCESSMODE_MEMORY);
    EXPECT_FALSE(page.isDivided()) << "empty and reversed ranges change nothing";
    EXPECT_EQ(page.block(0x900).readMode(), 2u);
    // A boundary inside the page divides it; covering it again merges.
    slave->control.setAccess(0x800, 0x1000, pv::ACCESSTYPE_READWRITE, pv::ACCESSMODE_MEMORY);
    // A shift of 11 means blocks of 2048 bytes, the coarsest split that has an edge at 0x800.
    EXPECT_EQ(page.blockShift(), 11u);
    slave->control.setAccess(0, 0x1000, pv::ACCESSTYPE_READWRITE, pv::ACCESSMODE_MEMORY);
    EXPECT_FALSE(page.isDivided());
    EXPECT_EQ(page.block(0).readMode(), 0u);
}

TEST(BusSlaveControl, StorageQueriesBorrowThenCopy)
{
    auto slave = makeSlave();
    // Both words repeat one byte, so the byte expected below does not depend on the address or on
    // byte order.
    slave->control.setFillPattern(0xA1A1A1A1, 0xA1A1A1A1);
    const uint64_t held = slave->storageBytes();
    uint64_t limit = 0;
    const uint8_t* read = slave->control.getReadStorage(0x5010, &limit);
    // An untouched page is read from the shared fill page at the same page offset, 0x10, which
    // costs no storage. The limit is the exclusive end of that page.
    EXPECT_EQ(read, slave->fillPage().readPointer(0x10));
    EXPECT_EQ(limit, 0x6000u);
    EXPECT_EQ(slave->storageBytes(), held);
    // A writer needs storage of its own, or its bytes would show up in every page that still
    // borrows the fill page. The new storage starts out holding the pattern.
    uint8_t* write = slave->control.getWriteStorage(0x5010, nullptr);
    EXPECT_NE(write, read);
    EXPECT_EQ(write[0], 0xA1);
    // 4104 is the 4096 bytes of one page plus 8 more; a change in what a page allocates changes
    // this number.
    EXPECT_EQ(slave->storageBytes(), held + 4104);
    EXPECT_EQ(slave->control.getReadStorage(0x5010, nullptr), write);
}

TEST(BusSlaveControl, ProvidedStorageBacksNewAndExistingPages)
{
    auto slave = makeSlave();
    // Static storage outlives the slave, which holds pointers into it. A plain local declared here
    // would be destroyed before the slave.
    static uint8_t host[0x2000];
    for (size_t i = 0; i < sizeof host; ++i)
        host[i] = static_cast<uint8_t>(i);
    pv::MemoryPage& existing = slave->findOrCreatePage(0x1000);
    slave->control.provideReadWriteStorage(0x1000, 0x3000, host);
    EXPECT_EQ(existing.readPointer(0x4), host + 4);
    // This page is made after the storage was provided, so the range must be remembered. Address
    // 0x2004 lies 0x1004 bytes past the range start 0x1000.
    EXPECT_EQ(slave->findOrCreatePage(0x2000).readPointer(0x4), host + 0x1004);
    EXPECT_EQ(slave->control.getReadStorage(0x1004, nullptr)[0], 4);
    // Given back: new pages use the slave's own storage again.
    slave->control.provideReadWriteStorage(0x1000, 0x3000, nullptr);
    slave->control.provideReadStorage(0x9000, 0x9000, host); // empty: nothing
    EXPECT_EQ(slave->findOrCreatePage(0x9000).readPointer(0), slave->fillPage().readPointer(0));
}

} // namespace

namespace {

TEST(BusSlaveControl, RegionIterationReportsPagesAscendingAndBlocksDescending)
{
    auto slave = makeSlave();
    // Pages are made in the order 0x5000, 0x2000, so the ascending report cannot simply follow
    // creation. The boundary at 0x2800 divides page 0x2000 into two blocks, and the upper one is
    // reported first.
    slave->findOrCreatePage(0x5000);
    slave->control.setAccess(0x2800, 0x3000, pv::ACCESSTYPE_READ, pv::ACCESSMODE_MEMORY);
    slave->findOrCreatePage(0x2000);
    const uint32_t handle = slave->control.getRegionIterHandle();
    EXPECT_EQ(slave->control.getRegionIterHandle(), handle + 1);
    std::vector<std::pair<uint64_t, uint64_t>> seen;
    pv::PVBusSlaveRegionInfo info;
    // The call that returns false also retires the handle, so a finished loop needs no close.
    while (slave->control.getNextRegionInfo(handle, &info))
        seen.emplace_back(info.start, info.end);
    const std::vector<std::pair<uint64_t, uint64_t>> expected = {
        {0x2800, 0x3000}, {0x2000, 0x2800}, {0x5000, 0x6000}};
    EXPECT_EQ(seen, expected);
    EXPECT_FALSE(slave->control.getNextRegionInfo(handle, &info)) << "the handle is gone";
    // Iteration is not a pure query: a reported block ends up granted for writing and no longer
    // borrows the fill page.
    EXPECT_TRUE(slave->findOrCreatePage(0x5000).block(0).has(pv::BlockRecord::writeGranted));
    EXPECT_FALSE(slave->findOrCreatePage(0x5000).block(0).has(pv::BlockRecord::borrowsFillStorage));
    slave->control.closeRegionIterHandle(handle + 1);
    EXPECT_FALSE(slave->control.getNextRegionInfo(handle + 1, nullptr));
    slave->control.closeRegionIterHandle(99); // unknown: nothing
}

TEST(BusSlaveControl, StorageQueriesReduceTheAddressLikeAccesses)
{
    auto slave = makeSlave(); // 1 MiB
    slave->control.setAccess(0, 0, pv::ACCESSTYPE_READWRITE, pv::ACCESSMODE_MEMORY);
    uint64_t limit = 0;
    uint8_t* inside = slave->control.getWriteStorage(0x2010, &limit);
    ASSERT_NE(inside, nullptr);
    EXPECT_EQ(limit, 0x3000u);
    uint64_t wrappedLimit = 0;
    // 0x102010 modulo the size 0x100000 is 0x2010, hence the same byte. The limit 0x3000 is moved
    // back up by 0x100000.
    const uint8_t* wrapped = slave->control.getReadStorage(0x100000 + 0x2010, &wrappedLimit);
    EXPECT_EQ(wrapped, inside) << "the same byte as an access would reach";
    EXPECT_EQ(wrappedLimit, 0x103000u) << "the limit in the caller's addresses";
    EXPECT_EQ(slave->pageCount(), 1u) << "no page past the size";
}

} // namespace
