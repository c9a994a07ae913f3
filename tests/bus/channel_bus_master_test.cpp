// The master's channel side: the read slow path's page check, bus-map
// changes (also from inside a creating request), revocation told to each
// map's revoke observer, master resets of the cached channels, moving the
// revoke observer, and what its destruction leaves on a channel.

#include "bus/access_buffer.h"
#include "bus/channel_bus_master.h"
#include "bus/transaction_attributes.h"
#include "tests/bus/bus_test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

using bustest::Range;

// Adds short access helpers and a data buffer that lives as long as the rig, so the pointer in
// each access record stays valid.
struct Rig : bustest::MasterAndMemory {
    // A 4-byte read through the slow path.
    pv::ChannelResult<pv::AccessRead> read(uint64_t address, uint32_t id = 0xFFFFFFFF)
    {
        pv::AccessBuffer buffer;
        // The size is given as a power of two: 2 means beats of 4 bytes.
        buffer.accessSize = 2;
        buffer.data = data;
        pv::TransactionAttributes attributes;
        // The default of 0xFFFFFFFF becomes -1 here. Reads with different identifiers are cached
        // in different maps, which several tests rely on.
        attributes.identifier = static_cast<int32_t>(id);
        return master.read(address, buffer, attributes);
    }
    pv::ChannelResult<pv::AccessWrite> write(uint64_t address)
    {
        pv::AccessBuffer buffer;
        buffer.accessSize = 2;
        buffer.data = data;
        return master.write(address, buffer, pv::TransactionAttributes());
    }
    uint8_t data[8] = {};
};

TEST(ChannelBusMaster, ReadsThatLeaveTheirPageAreRefusedUnsent)
{
    // The first row ends exactly at the page end, 0xFF8 + 8 = 0x1000, and is sent. From 0xFFC the
    // same 8 bytes reach 0x1004 and are refused, both as eight beats and as one. In the last row
    // 16 * 0x10000001 is 2^32 + 16, which would look like a harmless 16 bytes if it were computed
    // in 32 bits.
    const struct {
        uint64_t offset;
        int32_t size;
        uint32_t count;
        bool sent;
    } cases[] = {
        {0xFF8, 0, 8, true},
        {0xFFC, 0, 8, false},
        {0xFFC, 3, 1, false},
        // 2^32 bytes: nothing at all when the product wraps in 32 bits.
        {0x0, 2, 0x40000000u, false},
        {0x0, 4, 0x10000001u, false},
    };
    for (const auto& c : cases) {
        // A fresh rig for each row keeps a channel cached by an earlier row from hiding whether
        // this read was sent.
        Rig rig;
        std::vector<uint8_t> data(64);
        uint8_t status[8];
        // Prefilled with a value that differs from the refusal status 2, so the later comparison
        // proves that the bytes were really written.
        std::memset(status, 0x55, sizeof status);
        pv::AccessBuffer buffer;
        buffer.accessSize = c.size;
        buffer.beatCount = c.count;
        buffer.data = data.data();
        // The array has room for 8 beats. The huge counts pass null instead, so a refusal must
        // also work without a status array.
        buffer.beatStatus = c.count <= 8 ? status : nullptr;
        const pv::ChannelResult<pv::AccessRead> result =
            rig.master.read(0x5000 + c.offset, buffer, pv::TransactionAttributes());
        EXPECT_EQ(rig.memory.reads, c.sent ? 1 : 0) << std::hex << c.offset << " " << c.count;
        if (c.sent)
            continue;
        EXPECT_EQ(result.status.status, 2u);
        EXPECT_EQ(result.channel, nullptr);
        // A refused read still counts its beats as completed, each with the error status.
        EXPECT_EQ(buffer.completedBeats, c.count);
        if (c.count <= 8) {
            EXPECT_EQ(std::vector<uint8_t>(status, status + c.count), std::vector<uint8_t>(c.count, 2));
        }
    }
}

TEST(ChannelBusMaster, BusMapChangeDuringTheCreatingRequestKeepsNoChannel)
{
    Rig rig;
    // The slave changes the bus map from inside the request that is just creating the channel for
    // 0x9000, so the answer is already out of date when it returns.
    rig.memory.beforeServe = [&rig] { rig.master.busMapChanged(0x9000, 0x1000); };
    const pv::ChannelResult<pv::AccessRead> result = rig.read(0x9000);
    EXPECT_EQ(result.status.status, 1u); // the request's own status
    EXPECT_EQ(result.channel, nullptr);
    // Looks in the map the read used: it exists but must hold no channel, and the check after it
    // makes sure no pending entry is left behind.
    EXPECT_EQ(rig.master.readTable.findOrCreateMap(pv::TransactionAttributes()).size(), 0u);
    EXPECT_TRUE(rig.master.readTable.pending().empty());
    // Without the change the next read is cached.
    rig.memory.beforeServe = nullptr;
    EXPECT_NE(rig.read(0x9000).channel, nullptr);
}

TEST(ChannelBusMaster, RevocationEmptiesOverlappingChannelsAndTellsEachMap)
{
    Rig rig;
    bustest::RecordingRevokeObserver revoke;
    rig.master.setRevokeObserver(&revoke);
    pv::Channel<pv::AccessRead>* hit = rig.read(0x2000, 1).channel;
    // The same address under identifier 2 creates a second map, so the change has two maps to
    // inform.
    pv::Channel<pv::AccessRead>* twin = rig.read(0x2000, 2).channel; // another map
    pv::Channel<pv::AccessRead>* kept = rig.read(0x4000, 1).channel;
    ASSERT_NE(hit, nullptr);
    ASSERT_NE(twin, nullptr);
    ASSERT_NE(kept, nullptr);
    bustest::Log log;
    bustest::RecordingObserver<pv::AccessRead> watcher("watcher", log);
    hit->addObserver(&watcher);
    // Without this reference the channel could be gone once its map lets go of it, and the checks
    // after the change would read a destroyed object.
    hit->addReference(); // the test's own
    const uint32_t before = hit->referenceCount();

    rig.master.busMapChanged(0x2800, 0x1000); // [0x2800, 0x37ff]
    EXPECT_EQ(log.lines, std::vector<std::string>{"watcher"});
    EXPECT_EQ(hit->referenceCount(), before - 1); // exactly the map's reference
    // The change touches just the upper half of the page, yet the whole channel is emptied: both
    // ranges and the handler are gone.
    EXPECT_TRUE(hit->upstreamRange().isEmpty());
    EXPECT_TRUE(hit->downstreamRange().isEmpty());
    EXPECT_FALSE(hit->hasHandler());
    // One revocation per map of the read table; the write table has none.
    EXPECT_EQ(revoke.revoked, (std::vector<Range>{Range(0x2800, 0x37FF), Range(0x2800, 0x37FF)}));
    // Page 0x4000 lies outside the change, so the cached channel answers and the memory's counter
    // stays at 3. That count has to be checked before the next read, which does reach the memory.
    EXPECT_EQ(rig.read(0x4000, 1).channel, kept);
    EXPECT_EQ(rig.memory.reads, 3);
    EXPECT_NE(rig.read(0x2000, 1).channel, hit); // asked again
    hit->release();
}

TEST(ChannelBusMaster, BusMapChangeRangesIncludeTheLastByte)
{
    const uint64_t top = 0xFFFFFFFFFFFFF000ull;
    const struct {
        uint64_t base;
        uint64_t size;
        // The range the observer must be told, with both ends included. The last byte is base +
        // size - 1: for the top page and size 0x1000 the plain sum wraps to 0, but the last byte
        // is still ~0, so the change is valid. With size 0x2000 the last byte itself wraps, to
        // 0xFFF, and the range counts as empty.
        Range told;
        int revoked; // of the channels at page 0 and at the top page
    } cases[] = {
        {0, ~0ull, Range(0, ~0ull), 2},
        {top, 0x1000, Range(top, ~0ull), 1},
        // An empty range takes nothing, not even the channel at address 0.
        {0x1000, 0, Range(1, 0), 0},
        {top, 0x2000, Range(1, 0), 0}, // the sum wraps
        {0x1000, ~0ull, Range(1, 0), 0},
        {1, ~0ull, Range(1, ~0ull), 2}, // page 0 overlaps from its second byte
    };
    for (const auto& c : cases) {
        Rig rig;
        bustest::RecordingRevokeObserver revoke;
        rig.master.setRevokeObserver(&revoke);
        // Both reads use the same identifier and so share one map, which is why exactly one
        // notification is expected below, even for an empty range.
        ASSERT_NE(rig.read(top).channel, nullptr);
        ASSERT_NE(rig.read(0x0).channel, nullptr);
        rig.master.busMapChanged(c.base, c.size);
        EXPECT_EQ(revoke.revoked, std::vector<Range>{c.told}) << std::hex << c.base << " " << c.size;
        // Reads both pages again. A channel that survived answers without the memory, so the
        // counter rises from 2 by the number of channels revoked.
        rig.read(top);
        rig.read(0x0);
        EXPECT_EQ(rig.memory.reads, 2 + c.revoked) << std::hex << c.base << " " << c.size;
    }
}

TEST(ChannelBusMaster, ResetChannelsAdvancesEveryChannelByOne)
{
    Rig rig;
    // Two read maps and one write map are filled, so a reset that skipped a map or a table would
    // be noticed.
    pv::Channel<pv::AccessRead>* a = rig.read(0x1000).channel;
    pv::Channel<pv::AccessRead>* b = rig.read(0x1000, 5).channel;
    pv::Channel<pv::AccessWrite>* w = rig.write(0x3000).channel;
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(w, nullptr);
    rig.master.resetChannels();
    EXPECT_EQ(a->resetGenerations().upstream, 1);
    EXPECT_EQ(b->resetGenerations().upstream, 1);
    EXPECT_EQ(w->resetGenerations().upstream, 1);
    // A reset by the master counts as an upstream one and must leave the interconnect generation
    // alone.
    EXPECT_EQ(a->resetGenerations().interconnect, 0);
    rig.master.resetChannels();
    EXPECT_EQ(w->resetGenerations().upstream, 2);
}

TEST(ChannelBusMaster, RevokeObserverMovesOntoChannelsAndIntoLaterMaps)
{
    Rig rig;
    bustest::RecordingRevokeObserver first, second;
    rig.master.setRevokeObserver(&first);
    pv::Channel<pv::AccessRead>* early = rig.read(0x1000).channel;
    ASSERT_NE(early, nullptr);
    rig.master.setRevokeObserver(&second);
    // Exactly one observer means the old one was taken off the existing channel when the new one
    // was put on.
    EXPECT_EQ(early->revokeObserverCount(), 1u);
    pv::Channel<pv::AccessWrite>* late = rig.write(0x2000).channel; // a map made afterwards
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(late->revokeObserverCount(), 1u);
    // Invalidating the channels directly shows who is really attached: both page ranges must
    // arrive at the second observer, in this order, and none at the first.
    early->invalidateAll();
    late->invalidateAll();
    EXPECT_TRUE(first.revoked.empty());
    EXPECT_EQ(second.revoked, (std::vector<Range>{Range(0x1000, 0x1FFF), Range(0x2000, 0x2FFF)}));
    // Null removes the observer, and channels created afterwards get none.
    rig.master.setRevokeObserver(nullptr);
    pv::Channel<pv::AccessRead>* bare = rig.read(0x5000).channel;
    EXPECT_EQ(bare->revokeObserverCount(), 0u);
}

TEST(ChannelBusMaster, DestructionDropsOneReferencePerCachedChannel)
{
    bustest::FakeMemorySlave memory;
    pv::Bus port;
    port.connect(memory.port);
    bustest::RecordingRevokeObserver revoke;
    // Held by pointer so that the master can be destroyed while the port, the memory and the
    // channel are still there to be examined.
    std::unique_ptr<pv::ChannelBusMaster> master(new pv::ChannelBusMaster(&port));
    master->setRevokeObserver(&revoke);
    pv::AccessBuffer buffer;
    buffer.accessSize = 2;
    uint8_t data[4] = {};
    buffer.data = data;
    pv::Channel<pv::AccessRead>* channel = master->read(0x1000, buffer, pv::TransactionAttributes()).channel;
    ASSERT_NE(channel, nullptr);
    channel->addReference();
    // Counted after the test has added its own reference, so the later difference of one belongs
    // to the master alone.
    const uint32_t before = channel->referenceCount();
    const size_t observers = channel->observerCount();
    master.reset();
    EXPECT_EQ(channel->referenceCount(), before - 1);
    EXPECT_EQ(channel->observerCount(), observers - 1); // the map left
    EXPECT_EQ(channel->revokeObserverCount(), 0u);
    EXPECT_EQ(channel->useCount(), 0u);
    // Given back last, because the checks above still need the channel.
    channel->release();
}

TEST(ChannelBusMaster, NoFastRamStoreWithoutAConfiguration)
{
    Rig rig;
    // A master built from just a port has neither a store nor the feature switched on, so callers
    // must expect a null pointer here.
    EXPECT_EQ(rig.master.fastRam(), nullptr);
    EXPECT_FALSE(rig.master.fastRamEnabled());
}

} // namespace
