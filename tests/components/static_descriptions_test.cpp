#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "bus/logger/pv_bus_logger_factory.h"
#include "bus/monitor/pv_bus_exclusive_monitor_factory.h"
#include "components/clocks/memory_mapped_counter_module_component_factory.h"
#include "components/clocks/realtime_clock_timer_component_factory.h"
#include "components/flash/flash_loader_component_factory.h"
#include "components/mailbox/mailov2_component_factory.h"
#include "components/network/hostbridge/host_bridge_component_factory.h"
#include "components/network/smsc/smsc_factory.h"
#include "components/network/terminal/telnet_terminal_factory.h"
#include "components/power/pchannel_listener_factory.h"
#include "components/power/qeltv1_component_factory.h"
#include "components/security/firewall/firewall_factory.h"
#include "components/security/interrupt_router/interrupt_router_factory.h"
#include "components/visualisation/gui_poll_factory.h"
#include "framework/debug/basic_target_info.h"
#include "framework/debug/product_version.h"
#include "framework/tuvo_types.h"

namespace {

struct Record {
    ke::ComponentFactory* (*create)();
    const char* name;
    const char* version;
    const char* description;
    const char* classification;
    uint32_t count;
};

const char* const tool = ke::productVersionText();

const Record records[] = {
    {&Mailov2ComponentFactory::create, "MessageHandlingUnitV2", "unreleased", "Qor Message Handling Unit v2",
     "Peripheral", 3},
    {&Interrupt_Router_Factory::create, "Interrupt_Router", "2.0.34", "Interrupt_Router Controller IP", "SystemIP", 8},
    {&FirewallFactory::create, "Firewall", tool, "Firewall Controller IP", "SystemIP", 22},
    {&FlashLoaderComponentFactory::create, "FlashLoader", "unreleased",
     "A device that can preload a gzipped image into flash at startup", "Other", 2},
    {&HostBridgeComponentFactory::create, "HostBridge", "unreleased", "Host Socket Interface Component", "Peripheral",
     5},
    {&SMSC_Factory::create, "SMSC_91C111", "1.00", "SMSC 91C111 ethernet controller", "Target", 5},
    {&TelnetTerminal_Factory::create, "TelnetTerminal", tool, "Telnet terminal interface", "Target", 6},
    {&MemoryMappedCounterModuleComponentFactory_new, "MemoryMappedCounterModule", "unreleased",
     "Memory Mapped Counter Module for Generic Timers", "Peripheral", 13},
    {&Qeltv1ComponentFactory::create, "Qeltv1", "unreleased",
     "Qor Power Policy Unit (QELT) architectural model", "Peripheral", 23},
    {&PChannelListener_Component::PChannelListenerFactory::create, "PChannelListener", "unreleased",
     "Provides a dummy PChannel device to accept all request", "Peripheral", 1},
    {&GUIPollFactory::create, "GUIPoll", tool, "Kelvor component that encapsulates GUI polling support.", "Target", 1},
    {&RealtimeClockTimerComponentFactory_new, "RealtimeClockTimer", "unreleased",
     "Host Time Based Timer Module for Generic Timers", "Peripheral", 0},
    {&pv::PVBusExclusiveMonitorFactory::create, "PVBusExclusiveMonitor", "unreleased", "Global exclusive monitor", "Bus",
     11},
    {&pv::PVBusLoggerFactory::create, "PVBusLogger", "unreleased", "Bus Logger", "Bus", 2},
};

bool allZero(const char* field, size_t size)
{
    for (size_t i = 0; i < size; ++i) {
        if (field[i] != 0)
            return false;
    }
    return true;
}

class Plain : public BasicTargetInfo {
    void describe() override { initPeripheral("Plain", "", nullptr); }
};

} // namespace

TEST(StaticDescriptions, TheFourteenRecords)
{
    for (const Record& r : records) {
        SCOPED_TRACE(r.name);
        ke::ComponentFactory* factory = r.create();
        ASSERT_NE(nullptr, factory);
        ASSERT_EQ(1u, factory->getInstanceInfoCount());
        const ke::InstanceInfo* entry = factory->getInstanceInfo(0u);
        ASSERT_NE(nullptr, entry);
        EXPECT_EQ(entry, factory->getInstanceInfo(std::string()));
        EXPECT_EQ("", entry->instancePath);
        EXPECT_EQ(nullptr, entry->reserved);
        const eslapi::TUVOTargetInfo_t& t = *entry->targetInfo;
        EXPECT_EQ(0u, t.id);
        EXPECT_STREQ(r.name, t.name);
        EXPECT_TRUE(allZero(t.instanceName, sizeof t.instanceName));
        EXPECT_STREQ(r.version, t.version);
        EXPECT_STREQ(r.description, t.description);
        EXPECT_STREQ(r.classification, t.classification);
        EXPECT_EQ(static_cast<int32_t>(r.count), t.parameterCount);
        EXPECT_EQ(r.count, entry->parameterCount);
        EXPECT_EQ(0u, t.executesSoftware);
        EXPECT_EQ(0u, t.reservedCount1);
        EXPECT_TRUE(allZero(t.reservedText1, sizeof t.reservedText1));
        EXPECT_EQ(0u, t.reservedCount2);
        EXPECT_TRUE(allZero(t.reservedText2, sizeof t.reservedText2));
        EXPECT_EQ(0u, t.reservedCount3);
        if (r.count == 0) {
            EXPECT_EQ(nullptr, entry->parameters);
        } else {
            ASSERT_NE(nullptr, entry->parameters);
        }
        // A second factory shares the record and the table.
        ke::ComponentFactory* again = r.create();
        EXPECT_EQ(entry->targetInfo, again->getInstanceInfo(0u)->targetInfo);
        EXPECT_EQ(entry->parameters, again->getInstanceInfo(0u)->parameters);
        again->release();
        factory->release();
    }
}

TEST(StaticDescriptions, TheToolVersionIsTheGenericTargetInformationsVersion)
{
    Plain plain;
    EXPECT_STREQ(ke::productVersionText(), plain.getTargetInfoBlock()->version);
}

TEST(StaticDescriptions, TheFivePowerUnitFactoriesPublishOneEntry)
{
    ke::ComponentFactory* factories[] = {
        Qeltv1ComponentFactory::create(Qeltv1NS::Qeltv1BaseRegisters),
        Qeltv1ComponentFactory::create(Qeltv1NS::Qeltv1PellorClusterRegisters),
        Qeltv1ComponentFactory::create(Qeltv1NS::Qeltv1PellorCoreRegisters),
        Qeltv1ComponentFactory::create(Qeltv1NS::Qeltv1OmbrelClusterRegisters),
        Qeltv1ComponentFactory::create(Qeltv1NS::Qeltv1OmbrelCoreRegisters),
    };
    const ke::InstanceInfo* first = factories[0]->getInstanceInfo(0u);
    for (ke::ComponentFactory* f : factories) {
        ASSERT_EQ(1u, f->getInstanceInfoCount());
        const ke::InstanceInfo* e = f->getInstanceInfo(0u);
        EXPECT_EQ(first->targetInfo, e->targetInfo);
        EXPECT_EQ(first->parameters, e->parameters);
        EXPECT_EQ(23u, e->parameterCount);
        EXPECT_STREQ("Qeltv1", e->targetInfo->name);
        EXPECT_EQ("", e->instancePath);
    }
    for (ke::ComponentFactory* f : factories)
        f->release();
}
