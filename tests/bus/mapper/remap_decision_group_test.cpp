// Remap decision groups: recording, giving up and waiting on channels,
// stale keys, resets and the idle notice.

#include "bus/channel/channel.h"
#include "bus/mapper/remap_decision_group.h"

#include <gtest/gtest.h>

namespace {

typedef pv::Channel<pv::AccessRead> ReadChannel;
typedef pv::Channel<pv::AccessWrite> WriteChannel;
typedef ke::range_t<uint64_t> Range;

struct CountingGroup : pv::RemapDecisionGroup {
    void onIdle() override { ++idles; }
    int idles = 0;
};

struct Invalidations : ReadChannel::Observer {
    void channelInvalidated(ReadChannel*) override { ++count; }
    int count = 0;
};

// A channel covering one page, with an observer that counts invalidations.
struct Page {
    Page()
    {
        channel->setRanges(Range(0x1000, 0x1FFF), Range(0x5000, 0x5FFF));
        channel->addObserver(&seen);
    }
    // A test that releases the channel itself must set the pointer to null, or it would be
    // released twice. The observer is a member and so is still alive while this body runs.
    ~Page()
    {
        if (channel != nullptr)
            channel->release();
    }
    bool valid() const { return channel->upstreamRange().isNotEmpty(); }
    Invalidations seen;
    ReadChannel* channel = new ReadChannel();
};

TEST(RemapDecisionGroup, CurrentKeyRecordsUntilTheNextDecision)
{
    CountingGroup group;
    Page page;
    const pv::RemapDecisionKey key = group.nextDecisionKey();
    EXPECT_EQ(group.outstandingKeys(), 1u);
    // The result says whether the key was stale, not whether the channel was kept. Settling also
    // hands the key back, which is why the outstanding count drops to 0.
    EXPECT_FALSE(group.settleReadDecision(page.channel, key));
    EXPECT_EQ(group.outstandingKeys(), 0u);
    EXPECT_EQ(group.currentCount(true), 1u);
    EXPECT_TRUE(page.valid());
    EXPECT_EQ(group.idles, 0) << "a current decision notifies nobody";
    EXPECT_FALSE(group.isIdle());

    // Moving on to the next decision gives up the channel recorded under the one before it and
    // raises the generation, which makes keys handed out earlier stale.
    group.currentDecision();
    EXPECT_FALSE(page.valid());
    EXPECT_EQ(page.seen.count, 1);
    EXPECT_EQ(group.currentCount(true), 0u);
    EXPECT_EQ(group.generation(), 1u);
    EXPECT_TRUE(group.isIdle());
    // Invalidation leaves no observer behind, so the page's own one is gone too and would have to
    // be added again to count another.
    EXPECT_EQ(page.channel->observerCount(), 0u);
}

TEST(RemapDecisionGroup, StaleAndEmptyChannelsAreGivenUp)
{
    struct Case {
        const char* what;
        bool decideFirst; // currentDecision between key and settle
        bool resetFirst;  // resetDecisions between key and settle
        bool empty;
        bool stale;
        uint16_t interconnect;
    };
    // A key goes stale by a decision or by a reset, but only the reset raises the channel's
    // interconnect count. That holds even though the channel is settled after the reset and was
    // not recorded when it happened.
    const Case cases[] = {
        {"current", false, false, false, false, 0},
        {"stale after a decision", true, false, false, true, 0},
        {"stale after a reset", false, true, false, true, 1},
        {"empty with a current key", false, false, true, false, 0},
    };
    for (const Case& c : cases) {
        CountingGroup group;
        Page page;
        if (c.empty)
            page.channel->setRanges(Range(), Range());
        const pv::RemapDecisionKey key = group.nextDecisionKey();
        if (c.decideFirst)
            group.currentDecision();
        if (c.resetFirst)
            group.resetDecisions();
        // An empty channel with a current key returns false and is still given up, so stale and
        // givenUp have to be checked apart.
        EXPECT_EQ(group.settleReadDecision(page.channel, key), c.stale) << c.what;
        const bool givenUp = c.stale || c.empty;
        EXPECT_EQ(page.valid(), !givenUp) << c.what;
        EXPECT_EQ(page.seen.count, givenUp ? 1 : 0) << c.what;
        EXPECT_EQ(group.currentCount(true), givenUp ? 0u : 1u) << c.what;
        EXPECT_EQ(page.channel->resetGenerations().interconnect, c.interconnect) << c.what;
        // The key was the last thing the group waited for, so giving the channel up leaves it idle
        // and brings one notice. A recorded channel keeps it busy.
        EXPECT_EQ(group.idles, givenUp ? 1 : 0) << c.what;
    }
}

TEST(RemapDecisionGroup, NoChannelOnlyGivesTheKeyBack)
{
    CountingGroup group;
    const pv::RemapDecisionKey first = group.nextDecisionKey();
    const pv::RemapDecisionKey second = group.nextDecisionKey();
    // With no channel there is nothing to record or give up, but the key still has to come back,
    // because the group is not idle while one is out.
    EXPECT_FALSE(group.settleWriteDecision(nullptr, first));
    EXPECT_EQ(group.idles, 0) << "a key is still out";
    group.currentDecision();
    // Staleness is judged from the key alone: the decision in between outdates the second key, and
    // the result is true even without a channel.
    EXPECT_TRUE(group.settleWriteDecision(nullptr, second));
    EXPECT_EQ(group.idles, 1);
    EXPECT_TRUE(group.isIdle());

    group.nextDecisionKey();
    group.releaseDecisionKey();
    EXPECT_TRUE(group.isIdle());
    EXPECT_EQ(group.idles, 1) << "releasing a key tells nobody";
}

TEST(RemapDecisionGroup, RetiredDecisionWaitsForTheAccessInFlight)
{
    CountingGroup group;
    Page page;
    group.settleReadDecision(page.channel, group.nextDecisionKey());
    // A use stands for an access still running on the channel. It keeps the decision from ending
    // at once: the next decision moves it from current to retired, where it waits for the channel.
    page.channel->acquireUse();
    EXPECT_TRUE(group.anyChannelInUse());

    group.currentDecision();
    EXPECT_FALSE(page.valid()) << "given up at once";
    EXPECT_EQ(group.currentCount(true), 0u);
    EXPECT_EQ(group.retiredCount(true), 1u);
    EXPECT_FALSE(group.isIdle());
    EXPECT_TRUE(group.anyChannelInUse());
    EXPECT_EQ(page.channel->destroyedAndEmptyObserverCount(), 1u);

    // The end of the access is not enough to end the retired decision; the group hears of it only
    // when the channel next reports that it is destroyed and empty.
    page.channel->releaseUse();
    EXPECT_FALSE(group.anyChannelInUse());
    EXPECT_EQ(group.idles, 0);
    page.channel->release(); // destroyed and empty
    // Keeps the destructor of Page from releasing the channel a second time.
    page.channel = nullptr;
    EXPECT_EQ(group.retiredCount(true), 0u);
    EXPECT_TRUE(group.isIdle());
    EXPECT_EQ(group.idles, 1);
}

TEST(RemapDecisionGroup, StaleKeyOnAChannelInUseWaitsRetired)
{
    CountingGroup group;
    Page page;
    const pv::RemapDecisionKey key = group.nextDecisionKey();
    group.currentDecision();
    // The key is already stale when the channel is settled, so the decision goes straight to the
    // retired ones and is not counted as current.
    page.channel->acquireUse();
    EXPECT_TRUE(group.settleReadDecision(page.channel, key));
    EXPECT_EQ(group.retiredCount(true), 1u);
    EXPECT_FALSE(page.valid());
    page.channel->releaseUse();
    page.channel->invalidateAll(); // no access left: the waiter is told
    EXPECT_EQ(group.retiredCount(true), 0u);
    EXPECT_EQ(group.idles, 1);
}

TEST(RemapDecisionGroup, ChannelGoneOnItsOwnEndsTheDecision)
{
    CountingGroup group;
    Page page;
    group.settleReadDecision(page.channel, group.nextDecisionKey());
    // Nobody asked the group for a new decision here: it learns from the channel that the range is
    // gone, drops the record and, with no key out, becomes idle.
    page.channel->invalidateAll();
    EXPECT_EQ(group.currentCount(true), 0u);
    EXPECT_EQ(group.idles, 1);
}

TEST(RemapDecisionGroup, ResetMarksEveryDecidedChannelAndWraps)
{
    CountingGroup group;
    Page read;
    WriteChannel* write = new WriteChannel();
    write->setRanges(Range(0, 0xFFF), Range(0, 0xFFF));
    // The highest 16-bit value, so the reset takes it from 65535 to 0, while the write channel,
    // which starts at 0, goes to 1.
    read.channel->resetGenerations().interconnect = 65535;
    group.settleReadDecision(read.channel, group.nextDecisionKey());
    group.settleWriteDecision(write, group.nextDecisionKey());
    group.resetDecisions();
    EXPECT_EQ(read.channel->resetGenerations().interconnect, 0u) << "the 16-bit count wraps";
    EXPECT_EQ(write->resetGenerations().interconnect, 1u);
    EXPECT_EQ(read.channel->resetGenerations().slave, 0u);
    // A reset advances both counters, whereas a plain decision advances the generation.
    EXPECT_EQ(group.epoch(), 1u);
    EXPECT_EQ(group.generation(), 1u);
    EXPECT_FALSE(read.valid());
    EXPECT_TRUE(write->upstreamRange().isEmpty());
    EXPECT_TRUE(group.isIdle());
    // Page holds read channels only, so the write channel has to be released by hand.
    write->release();
}

TEST(RemapDecisionGroup, DestroyingTheGroupWithRetiredDecisionsLeavesTheChannels)
{
    Page page;
    {
        CountingGroup group;
        group.settleReadDecision(page.channel, group.nextDecisionKey());
        page.channel->acquireUse();
        group.currentDecision();
        ASSERT_EQ(page.channel->destroyedAndEmptyObserverCount(), 1u);
    }
    // The group must withdraw its waiting observer when it is destroyed. Otherwise the channel,
    // which outlives it here and is still in use, would later report to an object that no longer
    // exists.
    EXPECT_EQ(page.channel->destroyedAndEmptyObserverCount(), 0u);
    page.channel->releaseUse();
}

} // namespace
