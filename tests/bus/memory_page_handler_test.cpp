// Page channel handlers and their endpoint: the channel list, revocation
// walks, registration twice and the release of every channel when the page
// goes.

#include "bus_test_support.h"

#include "bus/slave/memory_page.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using bustest::Log;
using bustest::Range;
typedef pv::Channel<pv::AccessRead> ReadChannel;
typedef pv::DownstreamRequestEndpoint<pv::AccessRead> Endpoint;

// A granted channel on page 0x4000 (upstream 0x10000 + 0x1000 * index).
ReadChannel* grantedChannel(int index, bustest::RecordingRevokeObserver& revoke)
{
    // Every channel has an upstream page of its own on the same downstream page: index 2 maps
    // 0x12000 to 0x12FFF onto 0x4000 to 0x4FFF. The caller gets a raw pointer and has to release
    // it.
    ReadChannel* channel = new ReadChannel();
    const uint64_t up = 0x10000 + 0x1000 * static_cast<uint64_t>(index);
    channel->setRanges(Range(up, up + 0xFFF), Range(0x4000, 0x4FFF));
    Log log;
    bustest::RecordingHandler<pv::AccessRead> h("h", log);
    // h and log live in this stack frame, so clearHandlers must take the handler off again before
    // the function returns. The grant stays on the channel.
    channel->pushHandler(&h);
    uint8_t host[16];
    pv::AccessBuffer record;
    record.hostRangeFlag = 1;
    record.hostRead = host;
    record.setHostRange(Range(0x4000, 0x4FFF));
    channel->applyDirectAccessResult(record);
    channel->clearHandlers();
    channel->addRevokeObserver(&revoke);
    return channel;
}

// Links both ways: as an observer the endpoint hears of an invalidation, and through its list it
// reaches the channel for a revocation.
void attach(Endpoint& endpoint, ReadChannel* channel)
{
    channel->addObserver(&endpoint);
    endpoint.channels().pushBack(channel);
}

TEST(MemoryPageHandler, FiveChannelsAllReceiveARevocation)
{
    pv::MemoryPage page;
    // The channels are given the observers' addresses, so each observer is allocated separately; a
    // growing vector then moves pointers, not observers.
    std::vector<std::unique_ptr<bustest::RecordingRevokeObserver>> revokes;
    std::vector<ReadChannel*> channels;
    for (int i = 0; i < 5; ++i) {
        revokes.emplace_back(new bustest::RecordingRevokeObserver());
        channels.push_back(grantedChannel(i, *revokes.back()));
        attach(page.readHandler(), channels.back());
    }
    page.readHandler().revokeAll(Range(0x4000, 0x40FF));
    for (int i = 0; i < 5; ++i) {
        // One downstream range is reported as a different upstream range per channel: for index 3,
        // 0x4000 to 0x40FF becomes 0x13000 to 0x130FF.
        const uint64_t up = 0x10000 + 0x1000 * static_cast<uint64_t>(i);
        EXPECT_EQ(revokes[i]->revoked, std::vector<Range>{Range(up, up + 0xFF)}) << i;
    }
    for (ReadChannel* channel : channels)
        channel->release();
}

TEST(MemoryPageHandler, ChannelInvalidatedDuringARevocationWalk)
{
    pv::MemoryPage page;
    bustest::RecordingRevokeObserver r0, r1, r2;
    ReadChannel* c0 = grantedChannel(0, r0);
    ReadChannel* c1 = grantedChannel(1, r1);
    ReadChannel* c2 = grantedChannel(2, r2);
    for (ReadChannel* c : {c0, c1, c2})
        attach(page.readHandler(), c);
    // c0's revoke observer invalidates c1 during the walk.
    struct Invalidator : bustest::RecordingRevokeObserver {
        ReadChannel* victim = nullptr;
        void revoke(const Range& range) override
        {
            RecordingRevokeObserver::revoke(range);
            // Re-enters the endpoint while it walks its list. The slot turns null and the size
            // stays 3, so the walk's positions hold and c2 at index 2 is still reached.
            victim->invalidateAll();
            EXPECT_EQ(owner->channels().size(), 3u); // nulled, not yet compacted
            EXPECT_EQ(owner->channels().at(1), nullptr);
        }
        Endpoint* owner = nullptr;
    } invalidator;
    invalidator.victim = c1;
    invalidator.owner = &page.readHandler();
    c0->addRevokeObserver(&invalidator);
    page.readHandler().revokeAll(Range(0x4000, 0x4FFF));
    EXPECT_TRUE(r1.revoked.empty()); // not called again in that walk
    EXPECT_EQ(r2.revoked.size(), 1u);
    EXPECT_EQ(page.readHandler().channels().size(), 2u);
    EXPECT_EQ(page.readHandler().channels().at(0), c0);
    EXPECT_EQ(page.readHandler().channels().at(1), c2);
    for (ReadChannel* c : {c0, c1, c2})
        c->release();
}

TEST(MemoryPageHandler, ChannelAddedTwiceIsRemovedOncePerNotification)
{
    pv::MemoryPage page;
    bustest::RecordingRevokeObserver revoke;
    ReadChannel* a = grantedChannel(0, revoke);
    ReadChannel* b = grantedChannel(1, revoke);
    Endpoint& endpoint = page.readHandler();
    attach(endpoint, a);
    attach(endpoint, b);
    attach(endpoint, a);
    // One call takes one entry out of {a, b, a}. The order left, {a, b}, is what moving the last
    // entry into slot 0 gives; shifting the rest down would give {b, a}.
    endpoint.channelInvalidated(a); // the first occurrence: b moves in
    ASSERT_EQ(endpoint.channels().size(), 2u);
    EXPECT_EQ(endpoint.channels().at(0), a);
    EXPECT_EQ(endpoint.channels().at(1), b);
    ReadChannel* stranger = grantedChannel(2, revoke);
    endpoint.channelInvalidated(stranger); // not in the list: nothing
    EXPECT_EQ(endpoint.channels().size(), 2u);
    stranger->release();
    // The endpoint observes a twice but has one entry left for it. The first notice removes that
    // entry; the second finds none and leaves b alone.
    a->invalidateAll(); // tells the endpoint twice
    ASSERT_EQ(endpoint.channels().size(), 1u);
    EXPECT_EQ(endpoint.channels().at(0), b);
    a->release();
    b->release();
}

TEST(MemoryPageHandler, DestroyingThePageReleasesItsChannels)
{
    Log log;
    bustest::RecordingObserver<pv::AccessRead> other("other", log), kept("kept", log);
    bustest::RecordingEmptyObserver<pv::AccessRead> empty("empty", log);
    bustest::RecordingRevokeObserver revoke;
    ReadChannel* onlyPage = grantedChannel(0, revoke);
    ReadChannel* shared = grantedChannel(1, revoke);
    shared->addObserver(&kept);
    // Its holder drops the last outside reference when it hears of it.
    other.onInvalidated = [](ReadChannel* channel) { EXPECT_FALSE(channel->release()); };
    // release() returns false inside the callback because the page's own release still holds a
    // reference. The channel goes when that one is dropped, hence "empty" after "other".
    onlyPage->addObserver(&other);
    onlyPage->addDestroyedAndEmptyObserver(&empty);
    {
        pv::MemoryPage page;
        attach(page.readHandler(), onlyPage);
        attach(page.readHandler(), shared);
        // The list is now onlyPage, shared, shared. "kept" is expected before "other", so the
        // channels are taken from the end, and it is expected once despite the two entries.
        attach(page.readHandler(), shared); // registered twice
    }
    // Each channel was invalidated for its other observers; the one whose
    // only reference was the release's was destroyed with it.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"kept", "other", "empty"}));
    EXPECT_EQ(shared->referenceCount(), 1u);
    shared->release();
}

TEST(MemoryPageHandler, ServesReadsAndWritesFromThePage)
{
    bustest::MasterAndMemory wiring;
    pv::TransactionAttributes attributes;
    uint8_t out[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    uint8_t in[8] = {};
    pv::AccessBuffer write, read;
    write.data = out;
    // The size is a power of two, so 3 means 8 bytes. From 0x2FF8 they run to 0x2FFF, the last
    // byte of page 0x2000.
    write.accessSize = 3;
    read.data = in;
    read.accessSize = 3;
    EXPECT_EQ(wiring.master.write(0x2FF8, write, attributes).status.status, 1u);
    EXPECT_EQ(wiring.master.read(0x2FF8, read, attributes).status.status, 1u);
    EXPECT_EQ(std::vector<uint8_t>(in, in + 8), std::vector<uint8_t>(out, out + 8));
    EXPECT_EQ(wiring.memory.page(0x2000).data()[0xFF8], 1);
    EXPECT_EQ(wiring.memory.page(0x2000).readHandler().channels().size(), 1u);
    EXPECT_EQ(wiring.memory.page(0x2000).writeHandler().channels().size(), 1u);
}

} // namespace
