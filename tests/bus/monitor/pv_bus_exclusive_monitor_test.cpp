// The exclusive monitor component: parameters, debug registers, the
// cleared signal, reset, the disabled component and the mapper child.

#include "tests/bus/monitor/component_path.h"

#include "framework/static_description.h"
#include "bus/monitor/exclusive_monitor_checkpoint_interface.h"
#include "framework/tuvo_types.h"

#include <gtest/gtest.h>

using namespace monitor_scenario;

namespace {

// Counts "excl_cleared" states.
class SignalProbe : public ke::Component {
public:
    // The handler is bound here, so the port can take states as soon as a test connects it.
    SignalProbe() : ke::Component("probe", nullptr)
    {
        publishPeerPort("in", &in);
        in.setValue.bind<&SignalProbe::setValue>(this);
    }
    // Set appends "0" and the other state appends "1", so one pulse, set and then clear, reads
    // "01" and the string keeps the order as well as the count.
    void setValue(ke::Signal::State state) { states += state == ke::Signal::Set ? "0" : "1"; }
    ke::Signal in;
    std::string states;
};

// The buffer starts as all ones, so a read that returns 0 but writes nothing cannot pass for a
// register holding 0.
uint64_t readTag(pv::PVBusExclusiveMonitorTUVO& debug, uint32_t tag)
{
    uint64_t value[2] = {~uint64_t(0), 0};
    EXPECT_EQ(0, debug.readRegister(tag, value, false));
    return value[0];
}

// Builds a non-secure step for a direct call of access(). The expected status, memory and event
// texts are only placeholders, since these tests compare the outcome themselves instead of going
// through runScenario.
Step at(uint32_t master, Op op, uint64_t address, uint32_t width = 4, uint64_t data = 0)
{
    return Step{master, 1, op, address, width, data, 0, Unchecked, "", ""};
}

} // namespace

TEST(PVBusExclusiveMonitor, DefaultsWithoutParameters)
{
    bool enabled = false;
    const pv::ExclusiveMonitor::Config c = pv::PVBusExclusiveMonitor::configFrom(ke::Params(), enabled);
    EXPECT_TRUE(enabled);
    EXPECT_EQ(8u, c.number_of_monitors);
    EXPECT_EQ(0u, c.log2_granule_size);
    // An all-ones mask keeps every address bit, which fits a granule of 2^0 = 1 byte.
    EXPECT_EQ(~uint64_t(0), c.granule_mask);
    EXPECT_TRUE(c.match_secure_state);
    EXPECT_FALSE(c.match_access_width);
    EXPECT_FALSE(c.clear_on_store_from_same_master);
    EXPECT_TRUE(c.clear_on_atomic_from_same_master);
    EXPECT_TRUE(c.clear_on_stex_address_mismatch);
    EXPECT_TRUE(c.clear_on_stex_success);
    EXPECT_TRUE(c.apply_access_width_criteria_to_non_excl_stores);
    EXPECT_EQ(3u, c.shareability_domain);
    EXPECT_EQ(0u, c.monitor_access_level);
}

TEST(PVBusExclusiveMonitor, ParameterTexts)
{
    ke::Params p;
    p["enable_component"] = "FALSE";
    // 64 is the edge case: shifting a 64-bit value by 64 is undefined in C++, so the mask needs
    // its own answer here. It is expected to be 0, which puts every address into one granule.
    p["log2_granule_size"] = "64";
    p["monitor_access_level"] = "7";
    p["match_access_width"] = "yes";
    p["match_secure_state"] = "0";
    bool enabled = true;
    const pv::ExclusiveMonitor::Config c = pv::PVBusExclusiveMonitor::configFrom(p, enabled);
    EXPECT_FALSE(enabled);
    EXPECT_EQ(0u, c.granule_mask);
    EXPECT_EQ(0u, c.monitor_access_level); // 7 acts as 0
    EXPECT_TRUE(c.match_access_width);
    EXPECT_FALSE(c.match_secure_state);
    // Only this entry changes; the other texts stay in p. The call writes enabled again, but just
    // the level is looked at.
    p["monitor_access_level"] = "2";
    EXPECT_EQ(2u, pv::PVBusExclusiveMonitor::configFrom(p, enabled).monitor_access_level);
}

TEST(PVBusExclusiveMonitor, FactoryDescription)
{
    ke::ComponentFactory* factory = pv::PVBusExclusiveMonitorFactory::create();
    ASSERT_EQ(1u, factory->getInstanceInfoCount());
    const ke::InstanceInfo* info = factory->getInstanceInfo(0u);
    EXPECT_STREQ("PVBusExclusiveMonitor", info->targetInfo->name);
    EXPECT_STREQ("unreleased", info->targetInfo->version);
    EXPECT_STREQ("Global exclusive monitor", info->targetInfo->description);
    EXPECT_STREQ("Bus", info->targetInfo->classification);
    ASSERT_EQ(11u, info->parameterCount);
    const char* names[] = {"enable_component", "number_of_monitors", "log2_granule_size", "match_access_width",
                           "monitor_non_excl_stores", "exclusive_monitor_clear_on_atomic_from_same_master",
                           "match_secure_state", "shareability_domain",
                           "apply_access_width_criteria_to_non_excl_stores", "clear_on_strex_address_mismatch",
                           "monitor_access_level"};
    // The id of a parameter equals its place in the list, so inserting or reordering entries
    // changes ids as well as names.
    for (uint32_t i = 0; i < 11; ++i) {
        EXPECT_EQ(i, info->parameters[i].id);
        EXPECT_STREQ(names[i], info->parameters[i].name);
    }
    EXPECT_EQ(1024, info->parameters[1].maxValue);
    EXPECT_EQ(8, info->parameters[1].defaultValue);
    EXPECT_EQ(1, info->parameters[0].maxValue);
    // The info pointers came from the factory, so they are read before it is released.
    factory->release();
}

TEST(PVBusExclusiveMonitor, RegisterGroupsForThreeMonitors)
{
    ke::Params p;
    p["number_of_monitors"] = 3;
    ComponentPath path(p);
    pv::PVBusExclusiveMonitorTUVO& debug = *path.monitor->debugObject();
    std::vector<std::string> registers;
    for (const auto& entry : debug.getRegisterEntries())
        registers.push_back(entry->group + "/" + entry->name + "#" + std::to_string(entry->tag));
    // Tags count registers, five per group, while the list also holds the fields, which share the
    // tag of their register. Register r of group g has tag 5g + r: the address of group 1 is 5 + 2
    // = 7, at index 7 + 3 = 10, and the extent of group 2 is 10 + 4 = 14, at index 14 + 6 = 20.
    ASSERT_EQ(3u * 7u, registers.size()); // five registers and two fields per group
    EXPECT_EQ("GLOBAL_MONITOR_0/GLOBAL_MONITOR_MASTER_ID#0", registers[0]);
    EXPECT_EQ("GLOBAL_MONITOR_0/GLOBAL_MONITOR_STATE#1", registers[1]);
    EXPECT_EQ("GLOBAL_MONITOR_0/STATE#1", registers[2]);
    EXPECT_EQ("GLOBAL_MONITOR_0/GLOBAL_MONITOR_ADDRESS#2", registers[3]);
    EXPECT_EQ("GLOBAL_MONITOR_0/GLOBAL_MONITOR_SECURE_STATE#3", registers[4]);
    EXPECT_EQ("GLOBAL_MONITOR_0/NS#3", registers[5]);
    EXPECT_EQ("GLOBAL_MONITOR_0/GLOBAL_MONITOR_EXTENT#4", registers[6]);
    EXPECT_EQ("GLOBAL_MONITOR_1/GLOBAL_MONITOR_ADDRESS#7", registers[10]);
    EXPECT_EQ("GLOBAL_MONITOR_2/GLOBAL_MONITOR_EXTENT#14", registers[20]);
    const auto& stateField = *debug.getRegisterEntries()[2];
    EXPECT_EQ((std::vector<std::string>{"Open", "Exclusive"}), stateField.enumNames);
    EXPECT_EQ((std::vector<std::string>{"Secure", "Non Secure"}), debug.getRegisterEntries()[5]->enumNames);
    EXPECT_EQ("Global monitor extent in bytes", debug.getRegisterEntries()[6]->description);
}

TEST(PVBusExclusiveMonitor, RegistersAfterAnExclusiveLoadAndAfterReset)
{
    ke::Params p;
    p["log2_granule_size"] = 3;
    ComponentPath path(p);
    pv::PVBusExclusiveMonitorTUVO& debug = *path.monitor->debugObject();
    // With granules of 8 bytes the claim on 0x1004 is held as 0x1000, because the low three bits
    // are dropped. Tag 2 shows that base and tag 4 the extent, 1 << 3 = 8.
    EXPECT_EQ(1u, path.access(at(5, LoadEx, 0x1004)).status);
    EXPECT_EQ(5u, readTag(debug, 0));
    EXPECT_EQ(1u, readTag(debug, 1));
    EXPECT_EQ(0x1000u, readTag(debug, 2));
    EXPECT_EQ(1u, readTag(debug, 3));
    EXPECT_EQ(8u, readTag(debug, 4));
    // Writes change nothing.
    const uint64_t zero[2] = {0, 0};
    // The write answers 0 although the value is dropped, so a caller cannot tell from the result
    // that nothing was stored.
    for (uint32_t tag = 0; tag < 5; ++tag)
        EXPECT_EQ(0, debug.writeRegister(tag, zero, true));
    EXPECT_EQ(5u, readTag(debug, 0));
    EXPECT_EQ(1u, readTag(debug, 1));
    EXPECT_EQ(0x1000u, readTag(debug, 2));
    // Reset opens the state but leaves the master and the address of the last claim readable. They
    // mean something only while the state register reads 1.
    path.reset();
    EXPECT_EQ(0u, readTag(debug, 1));
    EXPECT_EQ(5u, readTag(debug, 0));
    EXPECT_EQ(0x1000u, readTag(debug, 2));
}

TEST(PVBusExclusiveMonitor, ExclClearedPulsesOncePerClearedMonitor)
{
    ke::Params p;
    // With a single monitor, a claim by a second master has to evict the first.
    p["number_of_monitors"] = 1;
    ComponentPath path(p);
    SignalProbe probe;
    path.monitor->excl_cleared.connect(probe.in);
    path.access(at(1, LoadEx, 0x1000));
    EXPECT_EQ("", probe.states);
    path.access(at(1, StoreEx, 0x1000));
    EXPECT_EQ("01", probe.states); // a successful store
    path.access(at(1, LoadEx, 0x1000));
    // Master 2 takes the only monitor from master 1, which adds one "01". The claim made just
    // before added nothing, as the monitor was free after the successful store.
    path.access(at(2, LoadEx, 0x2000));
    EXPECT_EQ("0101", probe.states); // an eviction
    // Master 2 still holds its claim here, so the reset has one monitor to clear and causes the
    // third pulse.
    path.reset();
    EXPECT_EQ("010101", probe.states);
    // A plain store of the same master is suppressed by default: no pulse.
    path.access(at(1, LoadEx, 0x3000));
    path.access(at(1, Store, 0x3000));
    EXPECT_EQ("010101", probe.states);
}

TEST(PVBusExclusiveMonitor, DisabledComponentMonitorsNothing)
{
    ke::Params p;
    p["enable_component"] = false;
    ComponentPath path(p);
    TraceCapture global(path.source("GLOBAL_MONITOR"));
    path.slave->control.setAccess(0, 0x100000, pv::ACCESSTYPE_READWRITE, pv::ACCESSMODE_MEMORY);
    Step store = at(1, Store, 0x1000, 4, 0x1234);
    path.access(store);
    // Exclusive accesses reach the slave unchanged, which refuses them as
    // unmonitored.
    EXPECT_EQ(7u, path.access(at(1, LoadEx, 0x1000)).status);
    EXPECT_EQ(7u, path.access(at(1, StoreEx, 0x1000, 4, 1)).status);
    EXPECT_TRUE(global.events.empty());
    // Tag 1 is the state register of the first monitor and each group has five tags, so the loop
    // reads 1, 6, 11 and so on up to 36, the states of the eight default monitors.
    for (uint32_t tag = 1; tag < 8 * 5; tag += 5)
        EXPECT_EQ(0u, readTag(*path.monitor->debugObject(), tag));
}

TEST(PVBusExclusiveMonitor, MapperChildAndSameAddressesDownstream)
{
    ComponentPath path(ke::Params(), "gm");
    ke::ComponentBase* child = nullptr;
    // The loop keeps the last owned object, so the checks below hold only while the mapper is the
    // last one or the only one.
    for (ke::ComponentBase* c : path.monitor->getOwnedObjects())
        child = c;
    ASSERT_NE(child, nullptr);
    EXPECT_EQ("bus_mapper", child->getName());
    EXPECT_EQ("gm.bus_mapper", child->getHierarchicalName()); // made as "gm:bus_mapper"
    // Storing and reading back at one address shows that the mapper passes it on without an
    // offset.
    path.access(at(1, Store, 0xABCDC, 4, 0x55667788));
    EXPECT_EQ(0x55667788u, path.memory(0xABCDC, 4));
}

TEST(PVBusExclusiveMonitor, NumberOfMonitorsOutsideItsRangeIsRefused)
{
    // 0 and 1025 lie just outside the range 1 to 1024. 65537 would turn into 1 if it were cut to
    // 16 bits, and 4294967295 is the largest 32-bit value, which reads as -1 when taken as signed.
    for (const char* value : {"0", "1025", "65537", "4294967295"}) {
        SCOPED_TRACE(value);
        ke::Params p;
        p["number_of_monitors"] = value;
        // The capture has to start before the path is built, because the message is printed during
        // construction.
        testing::internal::CaptureStdout();
        ComponentPath path(p);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(std::string::npos, out.find("parameter \"number_of_monitors\"")) << out;
        EXPECT_NE(std::string::npos, out.find("using 8")) << out;
        EXPECT_EQ(8u, path.monitor->core().impl()->size());
        // The debug registers must follow the corrected count, not the refused one: 8 groups of 7
        // entries make 56.
        EXPECT_EQ(8u * 7u, path.monitor->debugObject()->getRegisterEntries().size());
        // Evictions work.
        for (uint32_t m = 0; m < 10; ++m)
            EXPECT_EQ(1u, path.access(at(m, LoadEx, 0x100 * m)).status);
    }
    // The upper bound itself is accepted, and the empty output proves that no fallback was
    // reported.
    ke::Params edge;
    edge["number_of_monitors"] = 1024;
    testing::internal::CaptureStdout();
    ComponentPath largest(edge);
    EXPECT_EQ("", testing::internal::GetCapturedStdout());
    EXPECT_EQ(1024u, largest.monitor->core().impl()->size());
}

TEST(PVBusExclusiveMonitor, CheckpointInterfaceIsRegistered)
{
    ComponentPath path{ke::Params()};
    uint32_t revision = 99;
    eslapi::CAInterface* checkpoint =
        path.monitor->debugObject()->ObtainInterface("CheckpointInterface0", 0, &revision);
    EXPECT_NE(checkpoint, nullptr);
    // The cast brings the pointer to the base type that ObtainInterface returns, so both sides
    // compare as the same kind of pointer.
    EXPECT_EQ(checkpoint, static_cast<eslapi::CAInterface*>(
                              path.monitor->core().getCheckpointInterface(path.monitor->debugObject())));
}
