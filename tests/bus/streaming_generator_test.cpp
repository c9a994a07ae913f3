// The streaming generator: ranges, regions and their grants, the buffer
// path of a device, revocation, seeking, and the FastRAM path.

#include "bus_test_support.h"

#include "bus/master/fast_ram_bus_master.h"
#include "bus/prefetch_region.h"
#include "bus/streaming_transaction_generator_factory.h"
#include "bus/streaming_transaction_generator_impl.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// Runs the generator against a small paged memory and checks the pointers and lengths it returns
// and its list of regions. setRange fixes the addresses, seek puts the cursor into a region, and
// each next returns bytes at the cursor and moves it on. The bytes come from a granted host page
// or, without a grant, from a buffer filled by a bus read; the counters of the memory tell the two
// apart. The last test takes its page from a FastRAM store and leaves the bus out.
typedef ke::range_t<uint64_t> Range;

// Memory of 16 pages at 0 that grants one page per host-range request
// (when `grants` is set) and serves reads; byte i holds i * 3.
struct PagedMemory : pv::Channel<pv::AccessRead>::Handler {
    PagedMemory()
    {
        // aligned_alloc wants a size that is a multiple of the alignment, and its memory goes back
        // with free, not delete.
        memory = static_cast<uint8_t*>(std::aligned_alloc(4096, 16 * 4096));
        for (size_t i = 0; i < 16 * 4096; ++i)
            memory[i] = static_cast<uint8_t>(i * 3);
        // The port calls back into this object, so it must stay where it was built.
        port.doReadAccess.bind<&PagedMemory::take>(this);
    }
    ~PagedMemory() override { std::free(memory); }
    pv::Tx_Result take(pv::DownstreamRequest<pv::AccessRead>* request)
    {
        const Range page = Range::pageOf(request->address);
        // Maps the page onto itself, so handle still sees the bus address, which it uses as the
        // index into memory.
        request->remap(page, page.first);
        return request->handleWith(this);
    }
    pv::Tx_Result handle(pv::DownstreamRequest<pv::AccessRead>& request) override
    {
        pv::AccessBuffer& record = *request.record;
        const uint64_t address = request.address;
        // Grant and read are independent: a request without beats can still collect a grant, and
        // one with beats is served with or without it.
        if (record.hostRangeFlag != 0 && grants) {
            ++granted;
            const Range page = Range::pageOf(address);
            // Points at the first byte of the page, as the range set next starts there too.
            record.hostRead = memory + page.first;
            record.setHostRange(page);
            record.readResponse = 1;
        }
        if (record.beatCount != 0) {
            ++reads;
            readSizes.push_back(record.accessBytes());
            std::memcpy(record.data, memory + address, record.accessBytes());
        }
        record.finish();
        return pv::Tx_Result(1);
    }
    uint8_t* memory;
    bool grants = true;
    int granted = 0;
    int reads = 0;
    std::vector<uint64_t> readSizes;
    pv::Bus port;
};

// Members are destroyed in reverse order: the generator goes first, while the factory, the master,
// the port and the memory it works through still exist.
struct Rig {
    Rig() : master(&port)
    {
        port.connect(memory.port);
        // Cast to the implementation because the tests look at regions() and currentRegion(). The
        // rig owns the generator.
        generator.reset(static_cast<pv::StreamingTransactionGeneratorImpl*>(
            factory.createStreamingTransactionGenerator()));
    }
    PagedMemory memory;
    pv::Bus port;
    pv::ChannelBusMaster master;
    pv::StreamingTransactionGeneratorFactory factory{&master};
    std::unique_ptr<pv::StreamingTransactionGeneratorImpl> generator;
};

// length goes in as the number of bytes wanted and comes back as the number given. Setting it here
// lets each call state its wish as a plain number.
bool next(pv::StreamingTransactionGenerator& g, const uint8_t*& data, uint32_t& length, uint32_t wanted)
{
    length = wanted;
    return g.next(data, length);
}

TEST(StreamingGenerator, SetRange)
{
    Rig rig;
    pv::StreamingTransactionGeneratorImpl& g = *rig.generator;
    // The second argument is a size: 0x1000 and 0x3000 cover 0x1000 to 0x3FFF.
    g.setRange(0x1000, 0x3000);
    g.seek(0x1000);
    const uint8_t* data = nullptr;
    uint32_t length = 0;
    ASSERT_TRUE(next(g, data, length, 16));
    EXPECT_EQ(rig.memory.granted, 1);
    pv::PrefetchRegion* const region = g.regions();
    g.setRange(0x1000, 0x3000); // the same: regions and grant kept
    EXPECT_EQ(g.regions(), region);
    EXPECT_EQ(g.regions()->ownership, pv::PrefetchBuffer::Borrowed);
    g.setRange(0x1000, 0x2000); // another size: all gone
    EXPECT_EQ(g.regions(), nullptr);
    EXPECT_EQ(g.currentRegion(), nullptr);

    struct Case {
        uint64_t base;
        // The second row overflows: 0xFFFFFFFFFFFFF000 + 0x2000 wraps around to 0x1000. It has to
        // end as an empty range, like size 0.
        uint64_t size;
    } const empties[] = {{0x1000, 0}, {0xFFFFFFFFFFFFF000ull, 0x2000}};
    for (const Case& c : empties) {
        g.setRange(c.base, c.size);
        // An empty range is kept as first above last, so no address can lie in it.
        EXPECT_GT(g.rangeFirst(), g.rangeLast());
        g.seek(c.base);
        EXPECT_FALSE(next(g, data, length, 4));
        EXPECT_EQ(data, nullptr);
        EXPECT_EQ(length, 0u);
    }
}

TEST(StreamingGenerator, GrantedPagesToTheEndOfTheRange)
{
    Rig rig;
    pv::StreamingTransactionGeneratorImpl& g = *rig.generator;
    g.setRange(0x1100, 0x1F00); // to 0x2FFF
    g.seek(0x1100);
    const uint8_t* data = nullptr;
    uint32_t length = 0;
    ASSERT_TRUE(next(g, data, length, 0x10000));
    // 0x2000 - 0x1100 = 0xF00. A call never runs on into the next page, however much is wanted.
    EXPECT_EQ(length, 0xF00u); // up to the page end
    EXPECT_EQ(data, rig.memory.memory + 0x1100);
    ASSERT_TRUE(next(g, data, length, 0x10));
    EXPECT_EQ(data, rig.memory.memory + 0x2000); // the next call starts at the next page
    EXPECT_EQ(length, 0x10u);
    ASSERT_TRUE(next(g, data, length, 0x10000));
    // The cursor stands at 0x2010, and 0x3000 - 0x2010 = 0xFF0.
    EXPECT_EQ(length, 0xFF0u);
    EXPECT_EQ(g.currentRegion(), nullptr); // the range's last address reached
    EXPECT_FALSE(next(g, data, length, 4));
    // No data went over the bus: two grants covered the whole range.
    EXPECT_EQ(rig.memory.reads, 0);
    EXPECT_EQ(rig.memory.granted, 2);
}

TEST(StreamingGenerator, DeviceRegionReadsThroughTheBuffer)
{
    Rig rig;
    // The memory now ignores requests for a host range but still serves reads.
    rig.memory.grants = false;
    pv::StreamingTransactionGeneratorImpl& g = *rig.generator;
    g.setRange(0x1000, 0x2000);
    g.seek(0x1FF0);
    const uint8_t* data = nullptr;
    uint32_t length = 0;
    ASSERT_TRUE(next(g, data, length, 0x40));
    EXPECT_EQ(length, 0x10u); // to the page end
    EXPECT_EQ(data[0], static_cast<uint8_t>(0x1FF0 * 3));
    const uint8_t* const buffer = data;
    ASSERT_TRUE(next(g, data, length, 8));
    EXPECT_EQ(length, 8u);
    EXPECT_EQ(data[0], static_cast<uint8_t>(0x2000 * 3));
    ASSERT_TRUE(next(g, data, length, 8));
    // 0x2008 * 3 is 0x6018, so the byte is 0x18, while 0x2000 gives 0. Bytes left over from the
    // previous read would show.
    EXPECT_EQ(data[0], static_cast<uint8_t>(0x2008 * 3)); // always at the buffer's start
    // Each read fetches what its call hands out and nothing ahead: 0x10 bytes up to the page end,
    // then 8 and 8.
    EXPECT_EQ(rig.memory.readSizes, (std::vector<uint64_t>{0x10, 8, 8}));
    (void)buffer;
}

TEST(StreamingGenerator, AnyRevocationDropsTheGrant)
{
    Rig rig;
    pv::StreamingTransactionGeneratorImpl& g = *rig.generator;
    g.setRange(0x1000, 0x1000);
    g.seek(0x1000);
    const uint8_t* data = nullptr;
    uint32_t length = 0;
    ASSERT_TRUE(next(g, data, length, 4));
    pv::PrefetchRegion* const region = g.currentRegion();
    ASSERT_NE(region, nullptr);
    ASSERT_NE(region->channel(), nullptr);
    region->revoke(Range(0x9000, 0x9FFF)); // not even in the region
    EXPECT_EQ(region->data, nullptr);
    ASSERT_TRUE(next(g, data, length, 4));
    EXPECT_EQ(rig.memory.granted, 2); // a fresh grant
    // The cursor survives the revocation: 4 bytes were handed out before it, so the next ones are
    // at 0x1004.
    EXPECT_EQ(data, rig.memory.memory + 0x1004);
}

TEST(StreamingGenerator, Seek)
{
    Rig rig;
    pv::StreamingTransactionGeneratorImpl& g = *rig.generator;
    // The range is 0x1000 to 0x4FFF.
    g.setRange(0x1000, 0x4000);
    g.seek(0x2100);
    const uint8_t* data = nullptr;
    uint32_t length = 0;
    ASSERT_TRUE(next(g, data, length, 4));
    pv::PrefetchRegion* const region = g.currentRegion();
    ASSERT_EQ(region->first, 0x2000u);
    // The whole-range region narrowed to the granted page.
    EXPECT_EQ(g.regions(), region);
    EXPECT_EQ(region->last, 0x2FFFu);

    g.seek(0x2200); // inside the current region with the cursor in it: data dropped
    EXPECT_EQ(g.currentRegion(), region);
    EXPECT_EQ(region->data, nullptr);
    ASSERT_TRUE(next(g, data, length, 4));
    EXPECT_EQ(data, rig.memory.memory + 0x2200);

    g.seek(0x1800); // before the first region: a region in front of it
    EXPECT_EQ(g.currentRegion(), g.regions());
    EXPECT_EQ(g.regions()->first, 0x1000u);
    // The new region fills the space up to the next one: the old region starts at 0x2000, so this
    // one ends at 0x1FFF.
    EXPECT_EQ(g.regions()->last, 0x1FFFu);
    EXPECT_EQ(g.regions()->next, region);
    g.seek(0x3800);
    // Behind the last region the new one starts right after it, at 0x3000 and not at the sought
    // 0x3800, and runs to the end of the range.
    EXPECT_EQ(g.currentRegion()->first, 0x3000u);
    EXPECT_EQ(g.currentRegion()->last, 0x4FFFu);
    g.seek(0x9000); // outside the range
    EXPECT_EQ(g.currentRegion(), nullptr);
}

TEST(StreamingGenerator, SeekIntoGapAndBeforeFirstRegion)
{
    Rig rig;
    pv::StreamingTransactionGeneratorImpl& g = *rig.generator;
    g.setRange(0x1000, 0x4000);
    const uint8_t* data = nullptr;
    uint32_t length = 0;
    g.seek(0x1000);
    ASSERT_TRUE(next(g, data, length, 4)); // [0x1000, 0x1FFF] granted
    g.seek(0x3000);
    ASSERT_TRUE(next(g, data, length, 4)); // the appended region narrows to [0x3000, 0x3FFF]
    // Regions now: [0x1000,0x1FFF] [0x2000,0x4FFF] narrowed to 0x3000.. leaves a gap at 0x2000.
    g.seek(0x2800);
    ASSERT_NE(g.currentRegion(), nullptr);
    // The new region takes the whole gap between its neighbours, so it starts at 0x2000 although
    // the cursor is at 0x2800.
    EXPECT_EQ(g.currentRegion()->first, 0x2000u);
    EXPECT_EQ(g.currentRegion()->last, 0x2FFFu);
    ASSERT_TRUE(next(g, data, length, 4));
    EXPECT_EQ(data, rig.memory.memory + 0x2800);

    Rig other;
    pv::StreamingTransactionGeneratorImpl& h = *other.generator;
    h.setRange(0x1000, 0x4000);
    h.seek(0x3000);
    ASSERT_TRUE(next(h, data, length, 4));
    EXPECT_EQ(h.regions()->first, 0x3000u); // the whole-range region narrowed to its page
    h.seek(0x1000);
    EXPECT_EQ(h.currentRegion(), h.regions());
    EXPECT_EQ(h.currentRegion()->first, 0x1000u);
    // Two pages long for now, since no grant has narrowed it yet.
    EXPECT_EQ(h.currentRegion()->last, 0x2FFFu);
}

TEST(StreamingGenerator, FastRAMPagesWithoutTheBus)
{
    Rig rig;
    FastRAM::BusMaster* store = new FastRAM::BusMaster(FastRAM::BusMaster::unconfigured);
    store->slabFlags[0] = 1;
    store->allocateMemory = 1;
    store->multiThreaded = 0;
    rig.master.setFastRam(store, true);
    const uint32_t value = 0xDEADBEEF;
    // The value goes into the store before the generator runs. It differs from the i * 3 bytes of
    // the paged memory, so reading it back shows which of the two was used.
    ASSERT_TRUE(store->write(0x2004, 4, &value, nullptr));
    pv::StreamingTransactionGeneratorImpl& g = *rig.generator;
    g.setRange(0x2000, 0x2000);
    g.seek(0x2004);
    const uint8_t* data = nullptr;
    uint32_t length = 0;
    ASSERT_TRUE(next(g, data, length, 4));
    EXPECT_EQ(length, 4u);
    uint32_t back = 0;
    std::memcpy(&back, data, 4);
    EXPECT_EQ(back, value);
    EXPECT_EQ(rig.memory.granted, 0);
    // The page is watched: a write to it drops the grant.
    store->write(0x2100, 4, &value, nullptr);
    // The write at 0x2100 does not touch the four bytes handed out; the page as a whole is
    // watched.
    EXPECT_EQ(g.currentRegion()->data, nullptr);
    // The generator watches a page of the store, so it has to go before the store is deleted.
    rig.generator.reset();
    delete store;
}

} // namespace
