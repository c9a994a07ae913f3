// Saving and restoring the monitor table, also into a table of another size.

#include "bus/monitor/exclusive_monitor_checkpoint_interface.h"
#include "bus/monitor/exclusive_monitor_impl.h"
#include "framework/checkpoint/json_serialization.h"
#include "framework/json/json_value.h"
#include "framework/trace/component_trace.h"
#include "framework/tuvo_all_unsupported.h"
#include "tests/bus/trace_capture.h"
#include "tests/framework/checkpoint/memory_streams.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

pv::ExclusiveMonitor::Config sized(uint32_t n)
{
    pv::ExclusiveMonitor::Config config;
    config.number_of_monitors = n;
    return config;
}

struct Messages : cp::SerializationInterface::Callback {
    void callback(const char* text) override { texts.push_back(text); }
    std::vector<std::string> texts;
};

ke::JSONValue save(pv::ExclusiveMonitor::Impl& impl)
{
    cp::JSONSerialization<0> writer(nullptr);
    impl.serialize("impl", &writer);
    return writer.document();
}

// The component's debug object as the checkpoint sees it.
class DebugObject : public TUVOAllUnsupported {
public:
    DebugObject() { trace.setParent(this); }
    eslapi::CAInterface* ObtainInterface(const char* name, uint32_t, uint32_t*) override
    {
        if (std::strcmp(name, "eslapi.TUVO2") == 0)
            return this;
        if (std::strcmp(name, "ke.ComponentTrace") == 0)
            return &trace;
        return nullptr;
    }
    eslapi::TUVOReturn_t TUVOXfaceGetFeatures(eslapi::TUVOTargetFeatures_t*) override { return 4; }
    eslapi::TUVOReturn_t TUVOGetTargetInfo(eslapi::TUVOTargetInfo_t* info) override
    {
        std::memset(info->name, 0, sizeof info->name);
        std::strcpy(info->name, "PVBusExclusiveMonitor");
        return eslapi::TUVO_STATUS_OK;
    }
    ke::ComponentTrace trace;
};

} // namespace

TEST(ExclusiveMonitorCheckpoint, FreshTableOfEightSaves)
{
    pv::ExclusiveMonitor::Impl impl(nullptr, sized(8));
    const ke::JSONValue document = save(impl);
    const ke::JSONValue& state = document.getMember("impl");
    EXPECT_EQ(0u, state.getMember("next_evict_id").getUInt64());
    const ke::JSONValue& monitors = state.getMember("monitors");
    ASSERT_EQ(8u, monitors.getArray().size());
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_TRUE(monitors.at(i).getMember("is_open").getBool());
        EXPECT_EQ(0u, monitors.at(i).getMember("access_width").getUInt64());
        EXPECT_EQ(0u, monitors.at(i).getMember("master_id").getUInt64());
    }
}

TEST(ExclusiveMonitorCheckpoint, RestoringIntoFewerMonitorsWarnsWithTheNumbers)
{
    pv::ExclusiveMonitor::Impl eight(nullptr, sized(8));
    const ke::JSONValue document = save(eight);
    pv::ExclusiveMonitor::Impl four(nullptr, sized(4));
    Messages messages;
    cp::JSONSerialization<1> reader(&messages, document);
    four.serialize("impl", &reader);
    ASSERT_EQ(1u, messages.texts.size());
    EXPECT_EQ("Warning: Monitor configured for 4 monitors, but 8 found in checkpoint. Restoring first 4 monitors.",
              messages.texts[0]);
    EXPECT_EQ(0u, four.usedCount());
}

TEST(ExclusiveMonitorCheckpoint, RestoredClaimWinsALaterExclusiveStoreOfItsMaster)
{
    pv::ExclusiveMonitor::Config config = sized(4);
    config.match_access_width = true;
    pv::ExclusiveMonitor::Impl saved(nullptr, config);
    saved.exclusiveLoad(3, 1, 0x8000, 3, 0x8000, 0);
    const ke::JSONValue document = save(saved);
    const ke::JSONValue& element = document.getMember("impl").getMember("monitors").at(0);
    EXPECT_FALSE(element.getMember("is_open").getBool());
    EXPECT_EQ(8u, element.getMember("access_width").getUInt64());
    EXPECT_TRUE(element.getMember("non_secure").getBool());
    EXPECT_FALSE(element.getMember("nse").getBool());

    pv::ExclusiveMonitor::Impl restored(nullptr, config);
    ke::ComponentTrace trace("PVBusExclusiveMonitor", "1.0");
    restored.registerTraceSources(&trace);
    TraceCapture global(trace.getTraceSourceByName("GLOBAL_MONITOR"));
    cp::JSONSerialization<1> reader(nullptr, document);
    restored.serialize("impl", &reader);
    ASSERT_EQ(1u, global.events.size());
    EXPECT_EQ(9u, global.events[0]["TRIGGER"]);
    EXPECT_EQ(3u, restored.monitor(0).width_code);
    EXPECT_EQ(1u, restored.monitor(0).security);
    EXPECT_EQ(1u, restored.usedCount());
    EXPECT_TRUE(restored.exclusiveStore(3, 1, 0x8000, 3));
}

TEST(ExclusiveMonitorCheckpoint, OpenElementsNeverOpenAHeldClaim)
{
    pv::ExclusiveMonitor::Impl fresh(nullptr, sized(2));
    const ke::JSONValue document = save(fresh);
    pv::ExclusiveMonitor::Impl holding(nullptr, sized(2));
    holding.exclusiveLoad(1, 0, 0x40, 2, 0x40, 0);
    cp::JSONSerialization<1> reader(nullptr, document);
    holding.serialize("impl", &reader);
    EXPECT_TRUE(holding.isExclusive(0));
}

TEST(ExclusiveMonitorCheckpoint, EvictionIndexFromALargerTableIsBroughtIntoRange)
{
    pv::ExclusiveMonitor::Impl large(nullptr, sized(8));
    for (uint32_t m = 0; m < 14; ++m) // 6 evictions: next_evict_id 6
        large.exclusiveLoad(m, 0, 0x100 * m, 2, 0x100 * m, 0);
    ASSERT_EQ(6u, large.nextEvictId());
    const ke::JSONValue document = save(large);
    pv::ExclusiveMonitor::Impl small(nullptr, sized(4));
    cp::JSONSerialization<1> reader(nullptr, document);
    small.serialize("impl", &reader);
    EXPECT_EQ(2u, small.nextEvictId()); // 6 modulo 4
    // Every monitor is restored exclusive, so the next load evicts monitor 2.
    small.exclusiveLoad(99, 0, 0x9000, 2, 0x9000, 0);
    EXPECT_EQ(99u, small.getMasterId(2));
    EXPECT_EQ(3u, small.nextEvictId());
}

TEST(ExclusiveMonitorCheckpoint, ThroughTheCheckpointInterface)
{
    DebugObject debug;
    pv::ExclusiveMonitor::Impl impl(nullptr, sized(2));
    impl.exclusiveLoad(5, 2, 0x1230, 1, 0x1230, 0);
    pv::ExclusiveMonitorCheckpointInterface* checkpoint = impl.checkpointInterface(&debug);
    EXPECT_EQ(checkpoint, impl.checkpointInterface(&debug));
    MemoryStreams streams;
    ASSERT_TRUE(checkpoint->save(&streams));
    const std::string text = streams.streams["root"];
    EXPECT_NE(std::string::npos, text.find("\"impl\""));
    EXPECT_NE(std::string::npos, text.find("\"next_evict_id\""));

    pv::ExclusiveMonitor::Impl other(nullptr, sized(2));
    DebugObject otherDebug;
    ASSERT_TRUE(other.checkpointInterface(&otherDebug)->restore(&streams));
    EXPECT_TRUE(other.isExclusive(0));
    EXPECT_EQ(5u, other.getMasterId(0));
    EXPECT_TRUE(other.isNSE(0));
    EXPECT_EQ(0x1230u, other.getAddress(0));
}
