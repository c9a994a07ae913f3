// The FastRAM store: slab creation once, aliases, the FastRAM test, page
// watching and writes, monitor clears waking awaiting masters, and a
// platform DMI that fails.

#include "bus/master/fast_ram_bus_master.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using FastRAM::BusMaster;
using FastRAM::PageAccess;
using FastRAM::PageAccessKind;

// Records its callbacks; its platform DMI is a given block (or none).
struct RecordingMaster : FastRAM::DMI::Master {
    // The notification may be null; such a master can still await, but nothing is called when it
    // is woken.
    explicit RecordingMaster(FastRAM::CallBack::EventNotification* n = nullptr) : Master(true, n) {}
    uint8_t* getDMI(uint64_t base, uint64_t size) override
    {
        ++dmiCalls;
        lastBase = base;
        lastSize = size;
        return platform;
    }
    void pageWritten(uint64_t base, uint64_t) override { written.push_back(base); }
    void pageWatched(uint64_t base, uint64_t) override { watched.push_back(base); }
    // Not owned. While it stays null, getDMI fails, which matters only to a store that does not
    // allocate its own memory.
    uint8_t* platform = nullptr;
    int dmiCalls = 0;
    uint64_t lastBase = 0;
    uint64_t lastSize = 0;
    std::vector<uint64_t> written;
    std::vector<uint64_t> watched;
};

struct CountingNotification : FastRAM::CallBack::EventNotification {
    void notify() override { ++count; }
    int count = 0;
};

// Builds a single-threaded store with its own memory in which only the listed slab indices count
// as FastRAM. Each index covers 64 MiB, so index 1 is 0x4000000 to 0x7FFFFFF.
std::unique_ptr<BusMaster> storeWithSlabs(std::initializer_list<size_t> indices)
{
    std::unique_ptr<BusMaster> store(new BusMaster(BusMaster::unconfigured));
    store->allocateMemory = 1;
    store->multiThreaded = 0;
    for (size_t index : indices)
        store->slabFlags[index] = 1;
    return store;
}

TEST(FastRAM, TwoAccessesInOneSlabCreateItOnce)
{
    std::unique_ptr<BusMaster> store = storeWithSlabs({1});
    store->storageTrace = 1;
    RecordingMaster master;
    testing::internal::CaptureStdout();
    const uint32_t value = 0xA5A5F00D;
    EXPECT_TRUE(store->write(0x4000100, 4, &value, &master));
    uint32_t back = 0;
    EXPECT_TRUE(store->readDirect(0x4000100, 4, &back, &master));
    // Still slab 1, near its end, so no second slab may be created. This read also overwrites
    // back, which held the value just written.
    EXPECT_TRUE(store->readDirect(0x7FFFFF0, 4, &back, &master));
    const std::string out = testing::internal::GetCapturedStdout();
    // A fresh slab reads as zero where nothing was written. The check has to come before the next
    // read, which fills back again.
    EXPECT_EQ(back, 0u);
    EXPECT_TRUE(store->readDirect(0x4000100, 4, &back, &master));
    EXPECT_EQ(back, value);
    const std::string ready = "FastRAM: Slab ready 0x0004000000...0007ffffff\n";
    EXPECT_NE(out.find(ready), std::string::npos) << out;
    // The first and last match coincide only if the line was printed exactly once.
    EXPECT_EQ(out.find(ready), out.rfind(ready));
    EXPECT_NE(out.find("FastRAM: Get DMI for 0004000000[0x4000000]\n"), std::string::npos);
    EXPECT_TRUE(store->slabReady(1));
}

TEST(FastRAM, AliasSharesTheSlab)
{
    // The alias pairs two slabs from each start: 2 with 6, and 3 with 7. Only 3 and 7 are
    // configured here.
    std::unique_ptr<BusMaster> store = storeWithSlabs({3, 7});
    store->aliases[0].lowSlab = 2;
    store->aliases[0].highSlab = 6;
    store->aliases[0].slabCount = 2;
    RecordingMaster master;
    FastRAM::FastRAMSlab* const slab = store->getSlab(3ull << 26, &master);
    ASSERT_NE(slab, nullptr);
    // Creating slab 3 also enters it at its partner 7, yet 7 does not count as ready until it is
    // accessed itself. That access must find the shared slab and not create another.
    EXPECT_EQ(store->slabAt(7), slab);
    EXPECT_TRUE(store->slabReady(3));
    EXPECT_FALSE(store->slabReady(7));
    EXPECT_EQ(store->getSlab((7ull << 26) + 0x123, &master), slab);
    const uint8_t byte = 0x42;
    store->write((3ull << 26) + 8, 1, &byte, &master);
    uint8_t back = 0;
    // Same offset through the other alias, so the byte written through slab 3 must show up.
    store->readDirect((7ull << 26) + 8, 1, &back, &master);
    EXPECT_EQ(back, 0x42);
}

TEST(FastRAM, WhatIsFastRAM)
{
    std::unique_ptr<BusMaster> store = storeWithSlabs({0, 1});
    struct Case {
        uint64_t address;
        uint64_t length;
        bool fast;
    } const cases[] = {
        {0x3FFFFF8, 0x10, false}, // crosses the slab end
        {0x3FFFFF8, 8, true},
        {0x3FFFFFF, 0, true},
        {0x8000000, 4, false}, // slab 2 is not configured
        {1ull << 40, 0, false},
        {(1ull << 40) + 4, 4, false},
    };
    // The first two cases fix the boundary: 0x3FFFFF8 + 8 ends exactly at 0x4000000 and is fast,
    // while + 0x10 reaches 0x4000008 and is not, although slabs 0 and 1 are both configured. A
    // zero length is judged by its address alone.
    for (const Case& c : cases)
        EXPECT_EQ(store->isFastRAM(c.address, c.length), c.fast) << std::hex << c.address;
    RecordingMaster master;
    PageAccess record;
    record.master = &master;
    // Addresses far beyond the configured slabs, up to the highest 64-bit one, must give null from
    // these look-ups and leave the record without a host pointer.
    EXPECT_EQ(store->getSlab(1ull << 40, &master), nullptr);
    EXPECT_EQ(store->hostAddress(1ull << 40, &master), nullptr);
    EXPECT_EQ(store->accessPage(~0ull, record, PageAccessKind::plain), nullptr);
    EXPECT_EQ(record.host, nullptr);
}

TEST(FastRAM, WriteToWatchedPageTellsEachListedMasterOnce)
{
    std::unique_ptr<BusMaster> store = storeWithSlabs({0});
    RecordingMaster reader;
    RecordingMaster other;
    RecordingMaster writer;
    PageAccess first;
    first.master = &reader;
    first.watch = true;
    uint8_t buffer[4];
    ASSERT_TRUE(store->read(0x5010, 4, buffer, first));
    EXPECT_EQ(first.pageBase, 0x5000u);
    EXPECT_EQ(first.pageSize, 4096u);
    // The list was still empty when the reader began watching, so nobody was told, not even the
    // reader itself.
    EXPECT_EQ(reader.watched, (std::vector<uint64_t>{}));
    PageAccess second;
    second.master = &other;
    // 0x5020 lies in the same 4096-byte page at 0x5000, so this joins the existing watch.
    ASSERT_NE(store->accessPage(0x5020, second, PageAccessKind::watch), nullptr);
    // The page was already watched: nobody is told again, but the master joins.
    EXPECT_TRUE(reader.watched.empty());
    EXPECT_TRUE(other.onList());

    const uint32_t value = 1;
    // The write tells the listed masters and clears the page's watch bit, but leaves them on the
    // list. The writer gets no call and does not join, as writing is not watching.
    store->write(0x5000, 4, &value, &writer);
    EXPECT_EQ(reader.written, (std::vector<uint64_t>{0x5000}));
    EXPECT_EQ(other.written, (std::vector<uint64_t>{0x5000}));
    EXPECT_TRUE(writer.written.empty());
    EXPECT_FALSE(writer.onList());
    store->write(0x5000, 4, &value, &writer);
    EXPECT_EQ(reader.written.size(), 1u); // the bit was cleared

    // A new watching access tells the listed masters and sets the bit again.
    store->accessPage(0x5000, first, PageAccessKind::watch);
    EXPECT_EQ(reader.watched, (std::vector<uint64_t>{0x5000}));
    EXPECT_EQ(other.watched, (std::vector<uint64_t>{0x5000}));
    // Neither the reader nor the other master had to join again: setting the bit was enough for
    // the reader to get its second call.
    store->write(0x5004, 4, &value, &writer);
    EXPECT_EQ(reader.written.size(), 2u);
}

TEST(FastRAM, MasterLeavesItsListWhenDestroyed)
{
    std::unique_ptr<BusMaster> store = storeWithSlabs({0});
    RecordingMaster stays;
    {
        // The inner scope destroys this master while it is listed for the page. If it stayed on
        // the list, the write below would call into a dead object.
        RecordingMaster goes;
        PageAccess record;
        record.master = &goes;
        store->accessPage(0x1000, record, PageAccessKind::watch);
        record.master = &stays;
        store->accessPage(0x1000, record, PageAccessKind::watch);
    }
    const uint8_t byte = 0;
    // A write may come without a master; the listed ones are still told.
    store->write(0x1000, 1, &byte, nullptr);
    EXPECT_EQ(stays.written.size(), 1u);
}

TEST(FastRAM, MonitorClearWakesTheAwaitingMasters)
{
    std::unique_ptr<BusMaster> store = storeWithSlabs({0});
    CountingNotification woken;
    RecordingMaster awaiting(&woken);
    RecordingMaster silent; // awaits without a notification
    RecordingMaster writer;
    for (RecordingMaster* m : {&awaiting, &silent}) {
        PageAccess record;
        record.master = m;
        // Awaiting both marks the master and puts it on the page's list, so the second pass of the
        // loop finds the first master there.
        store->accessPage(0x2040, record, PageAccessKind::await);
        EXPECT_TRUE(m->awaiting);
    }
    // The later awaiting master told the earlier one that it watches.
    EXPECT_EQ(awaiting.watched, (std::vector<uint64_t>{0x2000}));
    FastRAM::GlobalMonitor::Entry entry;
    entry.address = 0x2040;
    entry.accessWidth = 4;
    entry.state = 1;
    ASSERT_TRUE(store->globalMonitor.addEntry(entry));
    entry.address = 0x2044; // the same granule
    ASSERT_TRUE(store->globalMonitor.addEntry(entry));
    entry.address = 0x9000; // elsewhere
    ASSERT_TRUE(store->globalMonitor.addEntry(entry));
    const uint32_t value = 7;
    // The write to 0x2040 clears the entries at 0x2040 and 0x2044 together, although it covers
    // only the first, because matching goes by granule. The entry at 0x9000 survives.
    EXPECT_TRUE(store->write(0x2040, 4, &value, &writer));
    EXPECT_EQ(store->globalMonitor.liveCount(), 1u);
    EXPECT_EQ(store->globalMonitor.entry(0).address, 0x9000u);
    // Two entries were cleared but the notification fires once. Both masters stop awaiting,
    // including the one without a notification.
    EXPECT_EQ(woken.count, 1);
    EXPECT_FALSE(awaiting.awaiting);
    EXPECT_FALSE(silent.awaiting);
    // Nothing left to clear: no further wake-up.
    store->write(0x2040, 4, &value, &writer);
    EXPECT_EQ(woken.count, 1);
}

TEST(FastRAM, MonitorMatchRules)
{
    FastRAM::GlobalMonitor monitor;
    EXPECT_FALSE(monitor.config.match_access_width); // the store's setting
    monitor.config.match_access_width = true;
    FastRAM::GlobalMonitor::Entry entry;
    entry.address = 0x100;
    entry.accessWidth = 8;
    entry.state = 0;
    monitor.addEntry(entry);
    EXPECT_FALSE(monitor.clearOnWrite(1, 0x100, 8, nullptr)); // other state
    // The address and state match here; only the width differs, 4 against 8, and that counts just
    // while match_access_width is set.
    EXPECT_FALSE(monitor.clearOnWrite(0, 0x100, 4, nullptr)); // other width
    monitor.config.match_access_width = false;
    FastRAM::GlobalMonitor::Reservation reservation;
    reservation.flag = true;
    reservation.base = 0x100;
    reservation.size = 0x40;
    // 0x200 is outside the entry's granule, so nothing is cleared. The entry at 0x100 lies within
    // the reservation's range, 0x100 to 0x13F.
    EXPECT_FALSE(monitor.clearOnWrite(0, 0x200, 4, &reservation));
    EXPECT_FALSE(reservation.flag); // a surviving entry inside the reservation clears it
    // The last byte of the 64 from 0x100 still hits the entry. The width of 1 no longer matters,
    // as width matching was switched off above.
    EXPECT_TRUE(monitor.clearOnWrite(0, 0x13F, 1, nullptr));
    EXPECT_EQ(monitor.liveCount(), 0u);
}

TEST(FastRAM, FailedPlatformDMIIsReportedAndRetried)
{
    std::unique_ptr<BusMaster> store = storeWithSlabs({5});
    // Slabs must now come from the master's getDMI, which returns null until platform is set.
    store->allocateMemory = 0;
    RecordingMaster master;
    testing::internal::CaptureStderr();
    uint32_t value = 3;
    EXPECT_FALSE(store->write((5ull << 26) + 16, 4, &value, &master));
    EXPECT_FALSE(store->readDirect((5ull << 26) + 16, 4, &value, &master));
    PageAccess record;
    record.master = &master;
    EXPECT_FALSE(store->read((5ull << 26) + 16, 4, &value, record));
    EXPECT_EQ(store->hostAddress((5ull << 26) + 16, &master), nullptr);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("FastRAM: ERROR in Storage - failed to gain DMI\n"), std::string::npos);
    // A failure is not remembered: the write, both reads and the hostAddress call each asked the
    // platform again. Each request is for the whole slab, so the offset 16 is gone from the base.
    EXPECT_EQ(master.dmiCalls, 4);
    EXPECT_EQ(master.lastBase, 5ull << 26);
    EXPECT_EQ(master.lastSize, 0x4000000u);
    EXPECT_FALSE(store->slabReady(5));

    // The platform answers now: the next access makes the slab on it.
    std::vector<uint8_t> platform(0x1000, 0xEE);
    // The block is only 0x1000 bytes long although the slab spans 64 MiB, so accesses from here on
    // must stay within its first 0x1000 bytes.
    master.platform = platform.data();
    uint8_t byte = 0;
    EXPECT_TRUE(store->readDirect((5ull << 26) + 0x10, 1, &byte, &master));
    // The platform's own content shows through, and the host address is the block plus the slab
    // offset, so the slab uses the block in place and does not copy it.
    EXPECT_EQ(byte, 0xEE);
    EXPECT_EQ(store->hostAddress((5ull << 26) + 0x20, &master), platform.data() + 0x20);
}

} // namespace
