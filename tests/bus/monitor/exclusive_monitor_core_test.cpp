// The monitor core beyond the scenario table: trace source declarations
// and field values, the debug view, the used count, revocation of filed
// write channels and their upkeep.

#include "tests/bus/monitor/core_path.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace monitor_scenario;

namespace {

struct FieldRow {
    const char* name;
    const char* description;
    int32_t type;
    uint16_t size;
    const char* values; // "0=Open,1=Exclusive"
};

// The value names as the field keeps them (by value).
std::string valuesOf(const ke::KEEventFieldType* field)
{
    std::string text;
    for (uint32_t i = 0; i < field->getEnumCount(); ++i) {
        if (!text.empty())
            text += ",";
        text += std::to_string(field->getEnumElement(i).first) + "=" + field->getEnumElement(i).second;
    }
    return text;
}

void expectFields(ke::EventSourceBase* source, const std::vector<FieldRow>& rows)
{
    ASSERT_NE(source, nullptr);
    ASSERT_EQ(static_cast<int32_t>(rows.size()), source->getFieldCount());
    for (size_t i = 0; i < rows.size(); ++i) {
        const ke::KEEventFieldType* field = source->getField(static_cast<uint32_t>(i));
        SCOPED_TRACE(rows[i].name);
        EXPECT_STREQ(rows[i].name, field->getName());
        EXPECT_STREQ(rows[i].description, field->getDescription());
        EXPECT_EQ(rows[i].type, field->getType());
        EXPECT_EQ(rows[i].size, field->getSize());
        EXPECT_EQ(std::string(rows[i].values), valuesOf(field));
    }
}

Step step(uint32_t master, Op op, uint64_t address, uint32_t width, uint64_t data = 0)
{
    return Step{master, 1, op, address, width, data, 0, Unchecked, "", ""};
}

} // namespace

TEST(ExclusiveMonitorTrace, SourcesAreDeclaredAsListed)
{
    CorePath path(pv::ExclusiveMonitor::Config{});
    ke::EventSourceBase* global = path.source("GLOBAL_MONITOR");
    ASSERT_NE(global, nullptr);
    EXPECT_STREQ("Global monitor activity", global->getDescription());
    expectFields(global,
                 {{"MASTER_ID", "Indicates the master associated with this monitor", 0, 4, ""},
                  {"STATE", "State of the monitor (Open/Exclusive)", 3, 1, "0=Open,1=Exclusive"},
                  {"PADDR", "Physical address of the region monitored", 0, 8, ""},
                  {"NS", "Secure state of the region monitored", 3, 1, "0=Secure,1=NonSecure"},
                  {"SIZE", "Size of the region monitored", 0, 2, ""},
                  {"WIDTH", "Width in bytes of the access which created the exclusive region", 0, 2, ""},
                  {"TRIGGER", "Reason the monitor changed state", 3, 1,
                   "0=ExclusiveStoreSuccess,1=ExclusiveStoreFail,2=ExclusiveStoreSuccessOther,3=StoreSame,"
                   "4=StoreOther,5=Reset,6=Evicted,7=FarAtomic,9=ExclusiveLoad"}});
    ke::EventSourceBase* transaction = path.source("MONITOR_TRANSACTION");
    ASSERT_NE(transaction, nullptr);
    EXPECT_STREQ("Transactions observed by the monitor", transaction->getDescription());
    expectFields(transaction, {{"TYPE", "Type of transaction", 3, 1, "0=LDREX,1=STREX,2=STORE"},
                               {"MASTER_ID", "Identifies the master of this transaction", 0, 4, ""},
                               {"NS", "Secure state of the transaction", 3, 1, "0=Secure,1=NonSecure"},
                               {"PADDR", "Physical address of the transaction", 0, 8, ""},
                               {"WIDTH", "Width in bytes of the access", 0, 2, ""},
                               {"DATA", "The data transfered by the transaction", 0, 8, ""},
                               {"RESPONSE", "The transaction result", 3, 1, "0=OK,1=EXOKAY,2=SLVERR,3=DECERR"}});
}

TEST(ExclusiveMonitorTrace, GlobalMonitorFieldValues)
{
    CorePath path(pv::ExclusiveMonitor::Config{});
    TraceCapture global(path.source("GLOBAL_MONITOR"));
    path.access(step(7, LoadEx, 0x1234, 8));
    ASSERT_EQ(1u, global.events.size());
    const auto& e = global.events[0];
    EXPECT_EQ(7u, e["MASTER_ID"]);
    EXPECT_EQ(1u, e["STATE"]);
    EXPECT_EQ(0x1234u, e["PADDR"]);
    EXPECT_EQ(1u, e["NS"]);
    EXPECT_EQ(1u, e["SIZE"]); // log2 granule 0
    EXPECT_EQ(8u, e["WIDTH"]);
    EXPECT_EQ(9u, e["TRIGGER"]);
    // A claim of unknown width reports WIDTH 0; clearing reports Open.
    pv::ExclusiveMonitor::Impl& impl = path.impl;
    impl.setMonitor(impl.allocateMonitor(3), 3, 0, 0x40, -1, 0x40, 0);
    EXPECT_EQ(0u, global.events.back()["WIDTH"]);
    EXPECT_EQ(0u, global.events.back()["NS"]);
    impl.resetAll();
    EXPECT_EQ(0u, global.events.back()["STATE"]);
    EXPECT_EQ(5u, global.events.back()["TRIGGER"]);
}

TEST(ExclusiveMonitorTrace, TransactionResponsesAndData)
{
    struct Row {
        Op op;
        uint32_t answer; // of the memory
        uint32_t type;
        uint32_t response;
    };
    const Row rows[] = {
        {LoadEx, 1, 0, 1}, // OK: EXOKAY
        {LoadEx, 2, 0, 2}, // ABORT: SLVERR
        {LoadEx, 6, 0, 3}, // DECODEABORT: DECERR
        {LoadEx, 7, 0, 0}, // EXCLUSIVEABORT: OK
        {Store, 1, 2, 0},  // a plain store answered OK: OK
        {Store, 2, 2, 2},
        {StoreEx, 1, 1, 1},
        {StoreEx, 9, 1, 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.op) + "/" + std::to_string(row.answer));
        CorePath path(pv::ExclusiveMonitor::Config{});
        TraceCapture transactions(path.source("MONITOR_TRANSACTION"));
        path.mem.bytes[CorePath::below + 0x2000] = 0x88;
        path.mem.bytes[CorePath::below + 0x2001] = 0x77;
        if (row.op != LoadEx)
            path.access(step(1, LoadEx, 0x2000, 2)); // a claim, so the store is judged or watched
        transactions.events.clear();
        path.mem.answer = row.answer;
        const Outcome outcome = path.access(step(1, row.op, 0x2000, 2, 0x6655));
        EXPECT_EQ(row.answer, outcome.status);
        ASSERT_EQ(1u, transactions.events.size());
        const auto& e = transactions.events[0];
        EXPECT_EQ(row.type, e["TYPE"]);
        EXPECT_EQ(row.response, e["RESPONSE"]);
        EXPECT_EQ(2u, e["WIDTH"]);
        EXPECT_EQ(row.op == LoadEx ? 0x7788u : 0x6655u, e["DATA"]);
        EXPECT_EQ(1u, e["NS"]);
        EXPECT_EQ(0x2000u, e["PADDR"]);
    }
}

TEST(ExclusiveMonitorTrace, ExclusiveLoadReachesMemoryAsAPlainLoad)
{
    CorePath path(pv::ExclusiveMonitor::Config{});
    path.access(step(1, LoadEx, 0x1000, 4));
    EXPECT_EQ(1, path.mem.calls);
    EXPECT_EQ(0u, path.mem.lastAttributes & pv::TransactionAttributes::bitExclusive);
    // The master got no direct access to the claimed page.
    EXPECT_FALSE(path.lastGrant);
    // A failing exclusive store never reaches memory.
    path.access(step(2, StoreEx, 0x1000, 4, 1));
    EXPECT_EQ(1, path.mem.calls);
    // With access level 2 a cacheable exclusive load keeps its exclusive bit.
    pv::ExclusiveMonitor::Config config;
    config.monitor_access_level = 2;
    CorePath cached(config);
    Step s = step(1, LoadEx, 0x1000, 4);
    s.extraAttributes = WriteBack;
    cached.access(s);
    EXPECT_NE(0u, cached.mem.lastAttributes & pv::TransactionAttributes::bitExclusive);
    EXPECT_EQ(0u, cached.impl.usedCount());
}

TEST(ExclusiveMonitorTrace, WithoutRegisteredSourcesNothingFires)
{
    pv::ExclusiveMonitor::Impl impl(nullptr, pv::ExclusiveMonitor::Config{});
    impl.exclusiveLoad(1, 0, 0x10, 2, 0x10, 0);
    EXPECT_TRUE(impl.exclusiveStore(1, 0, 0x10, 2));
}

TEST(ExclusiveMonitorTable, DebugViewAndUsedCount)
{
    pv::ExclusiveMonitor::Config config;
    config.number_of_monitors = 4;
    pv::ExclusiveMonitor::Impl impl(nullptr, config);
    impl.exclusiveLoad(1, 1, 0x100, 2, 0x100, 0);
    impl.exclusiveLoad(2, 2, 0x200, 2, 0x200, 0);
    impl.exclusiveLoad(3, 3, 0x300, 2, 0x300, 0);
    EXPECT_EQ(3u, impl.usedCount());
    EXPECT_TRUE(impl.isExclusive(2));
    EXPECT_TRUE(impl.isNonSecure(2));
    EXPECT_TRUE(impl.isNSE(2));
    EXPECT_FALSE(impl.isNonSecure(1));
    EXPECT_TRUE(impl.isNSE(1));
    EXPECT_EQ(0x300u, impl.getAddress(2));
    EXPECT_EQ(3u, impl.getMasterId(2));
    // Clearing the middle claim leaves the count; clearing the highest
    // lowers it past every open monitor below.
    impl.clearMonitor(&impl.monitor(1), pv::ExclusiveMonitor::Impl::Reset);
    EXPECT_EQ(3u, impl.usedCount());
    impl.clearMonitor(&impl.monitor(2), pv::ExclusiveMonitor::Impl::Reset);
    EXPECT_EQ(1u, impl.usedCount());
    // Open monitors keep their last address and master.
    EXPECT_FALSE(impl.isExclusive(2));
    EXPECT_EQ(0x300u, impl.getAddress(2));
    EXPECT_EQ(3u, impl.getMasterId(2));
    // Beyond the table: 0 and false.
    EXPECT_EQ(0u, impl.getAddress(4));
    EXPECT_EQ(0u, impl.getMasterId(99));
    EXPECT_FALSE(impl.isExclusive(4));
    EXPECT_FALSE(impl.isNonSecure(4));
    EXPECT_FALSE(impl.isNSE(4));
}

TEST(ExclusiveMonitorTable, SuppressedClearTellsNobody)
{
    struct Counting : pv::ExclusiveMonitor::ExternalInterface {
        void monitorCleared(uint32_t master, uint64_t address, uint32_t log2, bool ns, bool nse) override
        {
            cleared.push_back({master, address, log2, ns, nse});
        }
        void monitorClearedElsewhere(uint32_t, uint64_t, uint32_t, bool, bool) override {}
        struct Call {
            uint32_t master;
            uint64_t address;
            uint32_t log2;
            bool ns, nse;
        };
        std::vector<Call> cleared;
    } owner;
    pv::ExclusiveMonitor::Config config;
    config.log2_granule_size = 4;
    config.granule_mask = pv::ExclusiveMonitor::Config::granuleMaskFor(4);
    config.clear_on_stex_success = false;
    pv::ExclusiveMonitor::Impl impl(&owner, config);
    impl.exclusiveLoad(6, 3, 0x1238, 2, 0x1238, 0);
    EXPECT_TRUE(impl.exclusiveStore(6, 3, 0x1230, 2));
    EXPECT_TRUE(owner.cleared.empty());
    EXPECT_FALSE(impl.exclusiveStore(6, 3, 0x1240, 2));
    ASSERT_EQ(1u, owner.cleared.size());
    EXPECT_EQ(6u, owner.cleared[0].master);
    EXPECT_EQ(0x1230u, owner.cleared[0].address);
    EXPECT_EQ(4u, owner.cleared[0].log2);
    EXPECT_TRUE(owner.cleared[0].ns);
    EXPECT_TRUE(owner.cleared[0].nse);
}

TEST(ExclusiveMonitorSnoopers, ClaimRevokesTheGranuleOnOtherMastersWriteChannels)
{
    pv::ExclusiveMonitor::Config config;
    config.log2_granule_size = 3;
    config.granule_mask = pv::ExclusiveMonitor::Config::granuleMaskFor(3);
    CorePath path(config);
    path.access(step(2, Store, 0x1010, 4, 1)); // master 2's write channel, granted
    path.access(step(1, Store, 0x1010, 4, 1)); // master 1's own
    EXPECT_TRUE(path.lastGrant);
    path.revokes.ranges.clear();
    path.access(step(1, LoadEx, 0x1014, 4));
    // Master 2's channel only, from the load's address on over one granule,
    // in the master's addresses.
    ASSERT_EQ(1u, path.revokes.ranges.size());
    EXPECT_EQ(0x1014u + CorePath::offset, path.revokes.ranges[0].first);
    EXPECT_EQ(0x101Bu + CorePath::offset, path.revokes.ranges[0].last);
    // A store to the watched page now gets no direct access.
    path.access(step(2, Store, 0x1800, 4, 1));
    EXPECT_FALSE(path.lastGrant);
}

TEST(ExclusiveMonitorSnoopers, OwnWriteChannelsAreRevokedWhenStoresOfTheSameMasterClear)
{
    pv::ExclusiveMonitor::Config config;
    config.clear_on_store_from_same_master = true;
    CorePath path(config);
    path.access(step(1, Store, 0x3000, 4, 1));
    path.revokes.ranges.clear();
    path.access(step(1, LoadEx, 0x3004, 4));
    EXPECT_EQ(1u, path.revokes.ranges.size());
}

TEST(ExclusiveMonitorSnoopers, FiledChannelsFollowRemapsAndLeaveWhenInvalidated)
{
    CorePath path(pv::ExclusiveMonitor::Config{});
    path.access(step(2, Store, 0x5000, 4, 1));
    pv::ExclusiveMonitor::Impl::MonitorAttributes origin;
    origin.master_id = 2;
    origin.security = 1;
    pv::ExclusiveMonitor::Impl::Snooper* snooper = path.impl.getSnooper(origin);
    const uint64_t oldBase = 0x5000 + CorePath::below;
    ASSERT_NE(snooper->findChannels(oldBase), nullptr);
    EXPECT_EQ(1u, snooper->findChannels(oldBase)->liveCount());
    pv::Channel<pv::AccessWrite>* channel = path.writeChannels.begin()->second;
    // Remapped to another downstream page: found there, no longer here.
    channel->remap(channel->downstreamRange(), 0x9000);
    EXPECT_EQ(0u, snooper->findChannels(oldBase)->liveCount());
    ASSERT_NE(snooper->findChannels(0x9000), nullptr);
    EXPECT_EQ(1u, snooper->findChannels(0x9000)->liveCount());
    EXPECT_EQ(1u, channel->observerCount());
    // A remap that leaves the range changes nothing.
    channel->remap(channel->downstreamRange(), 0x9000);
    EXPECT_EQ(1u, snooper->findChannels(0x9000)->liveCount());
    channel->invalidateAll();
    EXPECT_EQ(0u, snooper->channelCount());
}

TEST(ExclusiveMonitorSnoopers, DestroyedMonitorLeavesTheChannels)
{
    auto* path = new CorePath(pv::ExclusiveMonitor::Config{});
    path->access(step(2, Store, 0x5000, 4, 1));
    pv::Channel<pv::AccessWrite>* channel = path->writeChannels.begin()->second;
    channel->addReference();
    EXPECT_EQ(1u, channel->observerCount());
    delete path;
    EXPECT_EQ(0u, channel->observerCount());
    channel->release();
}

TEST(ExclusiveMonitorSnoopers, ChannelListsGrowPastTheirInlineEntries)
{
    CorePath path(pv::ExclusiveMonitor::Config{});
    pv::ExclusiveMonitor::Impl::MonitorAttributes origin;
    origin.master_id = 4;
    pv::ExclusiveMonitor::Impl::Snooper* snooper = path.impl.getSnooper(origin);
    std::vector<pv::Channel<pv::AccessWrite>*> channels;
    for (int i = 0; i < 5; ++i) {
        auto* channel = new pv::Channel<pv::AccessWrite>();
        channel->setRanges(ke::range_t<uint64_t>(0x7000, 0x7FFF), ke::range_t<uint64_t>(0x7000, 0x7FFF));
        snooper->addChannel(channel);
        channels.push_back(channel);
    }
    EXPECT_EQ(5u, snooper->findChannels(0x7000)->liveCount());
    channels[1]->invalidateAll();
    EXPECT_EQ(4u, snooper->findChannels(0x7000)->liveCount());
    for (auto* channel : channels)
        channel->release();
    EXPECT_EQ(0u, snooper->channelCount());
}
