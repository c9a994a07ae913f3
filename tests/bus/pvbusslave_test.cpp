// The ready-made slave port: its bus slave, the optional router and its
// region ports, the device calls and its DVM side.

#include "bus/access_buffer.h"
#include "bus/bus_decoder.h"
#include "bus/bus_map_singleton.h"
#include "bus/dvm/dvm_node_simple_impl.h"
#include "bus/dvm/dvm_sync.h"
#include "bus/dvm_port_discovery.h"
#include "bus/mapper/pv_bus_mapper.h"
#include "bus/pvbusmaster_t.h"
#include "bus/pvbusslave_t.h"
#include "bus/slave/bus_slave.h"
#include "framework/component.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>

#include <vector>

namespace {

// Puts a recording device behind a pvbusslave_t and, in most cases, a bus master in front of it,
// then judges the port by the value read back and by the device's log. A case first configures the
// port, then connects a master or a DVM node, and sends its traffic last. Modes, memory and the
// fill are set through the control of the bus slave inside the port. The other cases cover the
// optional router, which asks the device about a page before the access goes on, the DVM messages
// in both directions, and the names and links that discovery records.
struct RecordingDevice : pv::pvbusslave_t::device_if {
    pv::Tx_Result read(int id, pv::ReadTransaction t) override
    {
        log.push_back("read " + std::to_string(id) + " " + std::to_string(t.address));
        // A fixed pattern, so that a value from the device cannot be mistaken for memory, the fill
        // or an untouched variable.
        return t.setReturnData32(0x11223344);
    }
    pv::Tx_Result write(int id, pv::WriteTransaction t) override
    {
        log.push_back("write " + std::to_string(id) + " " + std::to_string(t.address));
        return pv::Tx_Result(1);
    }
    // Debug accesses share the normal paths, so the log cannot tell a debug read from a plain one.
    pv::Tx_Result debugRead(int id, pv::ReadTransaction t) override { return read(id, t); }
    pv::Tx_Result debugWrite(int id, pv::WriteTransaction t) override { return write(id, t); }
    unsigned remapPage(int id, const pv::TransactionAttributes*, uint64_t page, uint8_t read) override
    {
        // Numbers are logged in decimal: page 0x1000 appears as 4096.
        log.push_back("remap " + std::to_string(id) + " " + std::to_string(page) + " " + std::to_string(read));
        return output;
    }
    std::vector<std::string> log;
    // The answer given to the router for each page. It stays 0 in these tests, and output 0 leads
    // back to this device.
    unsigned output = 0;
};

// Owner handed to some ports. Its name supplies the "counter" that the discovery test expects on
// the slave's node.
struct Owner : ke::Component {
    Owner() : ke::Component("top:counter", nullptr) {}
};

// Sends one 4-byte read and drops its status. The result starts at 0, so a read that returns no
// data looks the same as one that returns zero; tests that care call master.read themselves.
uint32_t readThrough(pv::pvbusmaster_t& master, uint64_t address)
{
    pv::TransactionAttributes attributes;
    pv::RequestHead head;
    uint32_t value = 0;
    pv::AccessDescriptor descriptor;
    // The size is a power of two: 2 means 4 bytes, which matches value.
    descriptor.accessSize = 2;
    descriptor.data = &value;
    master.read(attributes, head, address, descriptor);
    return value;
}

} // namespace

TEST(PvBusSlave, NamesTheSlaveAndTheRouterAfterTheText)
{
    RecordingDevice device;
    pv::slave_config_t config;
    pv::pvbusslave_t plain;
    plain.configure(nullptr, 0, "X:frame", 0x1000, &device, nullptr, false, &config, nullptr);
    // The colon becomes a dot and the port index is appended in brackets: "X:frame" with index 0
    // gives "X.frame[0]".
    EXPECT_EQ(plain.busSlaveComponent()->getHierarchicalName(), "X.frame[0]");
    EXPECT_EQ(plain.router(), nullptr);
    pv::pvbusslave_t routed;
    routed.configure(nullptr, 0, "X:frame", 0x1000, &device, nullptr, true, &config, nullptr);
    EXPECT_EQ(routed.router()->getHierarchicalName(), "X.frame[0]_router");
    // The extra parentheses keep the comma in the template arguments from splitting the macro's
    // argument.
    EXPECT_TRUE((dynamic_cast<pv::PVBusMapper<1, 64>*>(routed.router()) != nullptr));
}

TEST(PvBusSlave, AccessesReachTheDeviceWithThePortId)
{
    // Locals are destroyed in reverse order, so device, owner and config outlive the port that was
    // given their addresses. Keep them declared before it.
    RecordingDevice device;
    Owner owner;
    pv::slave_config_t config;
    config.transaction_type_mask = 0xFFFFFFFFu; // every type served, not the default
    pv::pvbusslave_t port;
    port.configure(nullptr, 2, "regs", 0x1000, &device, &owner, false, &config, nullptr);
    // The port hands out its slave through a base type; the cast has to succeed before config,
    // size and flags can be looked at.
    auto* slave = dynamic_cast<pv::BusSlave*>(port.busSlaveComponent());
    ASSERT_NE(slave, nullptr);
    EXPECT_EQ(slave->config.transaction_type_mask, 0xFFFFFFFFu);
    EXPECT_EQ(slave->size, 0x1000u);
    EXPECT_EQ(slave->flags, 3u);
    pv::pvbusmaster_t master;
    master.init(0, "cpu", nullptr, nullptr);
    master.connect(port);
    EXPECT_EQ(readThrough(master, 0x10), 0x11223344u);
    // Index 2 comes back as the id, and address 0x10 is logged as 16.
    EXPECT_EQ(device.log, std::vector<std::string>{"read 2 16"});
}

// Each row gives an address, the mode of the whole slave, the value the master must see and the
// calls the device must get. Just the device mode may reach the device.
TEST(PvBusSlave, ReadsFollowTheModeOfTheirWrappedAddress)
{
    const struct {
        uint64_t address;
        pv::accessMode mode;
        uint32_t value;
        std::vector<std::string> log;
    } cases[] = {
        {0x2010, pv::ACCESSMODE_DEVICE, 0x11223344, {"read 0 16"}}, // size 0x2000: wraps to 0x10
        {0x2010, pv::ACCESSMODE_MEMORY, 0x0000ABCD, {}},
        {0x0010, pv::ACCESSMODE_IGNORE, 0, {}},
        {0x1010, pv::ACCESSMODE_ABORT, 0xFFFFFFFF, {}}, // no data comes back
    };
    for (const auto& c : cases) {
        // A fresh device and port for each row, so neither log entries nor modes carry over.
        RecordingDevice device;
        pv::slave_config_t config;
        pv::pvbusslave_t port;
        port.configure(nullptr, 0, "ram", 0x2000, &device, nullptr, false, &config, nullptr);
        auto* slave = dynamic_cast<pv::BusSlave*>(port.busSlaveComponent());
        ASSERT_NE(slave, nullptr);
        // Untouched memory shows this pattern, hence 0x0000ABCD in the memory row. The ignore row
        // still expects 0, so an ignored read does not return the fill.
        slave->control.setFillPattern(0xABCD, 0xABCD);
        // Covers all 0x2000 bytes, that is both 4 KiB pages, because the abort row reads at 0x1010
        // in the second one.
        slave->control.setAccess(0, 0x2000, pv::ACCESSTYPE_READWRITE, c.mode);
        pv::pvbusmaster_t master;
        master.init(0, "cpu", nullptr, nullptr);
        master.connect(port);
        pv::TransactionAttributes attributes;
        pv::RequestHead head;
        // Starts with all bits set to separate the last two rows: ignore overwrites it with 0,
        // while abort leaves it as it was.
        uint32_t value = 0xFFFFFFFF;
        pv::AccessDescriptor descriptor;
        descriptor.accessSize = 2;
        descriptor.data = &value;
        master.read(attributes, head, c.address, descriptor);
        EXPECT_EQ(value, c.value) << "mode " << c.mode;
        EXPECT_EQ(device.log, c.log) << "mode " << c.mode;
    }
}

TEST(PvBusSlave, MemoryWritesAreSeenByLaterReadsAndTheControlPort)
{
    RecordingDevice device;
    pv::slave_config_t config;
    pv::pvbusslave_t port;
    port.configure(nullptr, 0, "ram", 0x2000, &device, nullptr, false, &config, nullptr);
    auto* slave = dynamic_cast<pv::BusSlave*>(port.busSlaveComponent());
    ASSERT_NE(slave, nullptr);
    // Memory mode over the whole slave: reads and writes are then served from its own storage,
    // which the empty device log at the end confirms.
    slave->control.setAccess(0, 0x2000, pv::ACCESSTYPE_READWRITE, pv::ACCESSMODE_MEMORY);
    pv::pvbusmaster_t master;
    master.init(0, "cpu", nullptr, nullptr);
    master.connect(port);
    EXPECT_EQ(readThrough(master, 0x1020), 0u) << "untouched memory shows the fill";
    pv::TransactionAttributes attributes;
    pv::RequestHead head;
    uint32_t value = 0xCAFEF00D;
    pv::AccessDescriptor descriptor;
    descriptor.accessSize = 2;
    descriptor.data = &value;
    EXPECT_TRUE(master.write(attributes, head, 0x1020, descriptor).isOK());
    EXPECT_EQ(readThrough(master, 0x1020), 0xCAFEF00Du);
    // 0x3020 lies beyond the size of 0x2000 and wraps to 0x1020, the word just written.
    EXPECT_EQ(readThrough(master, 0x3020), 0xCAFEF00Du) << "wrapped";
    uint32_t held = 0;
    // Looks at the storage directly, without a bus access, to show that the write landed in the
    // memory the control port hands out.
    std::memcpy(&held, slave->control.getReadStorage(0x1020, nullptr), 4);
    EXPECT_EQ(held, 0xCAFEF00Du);
    // Offset 0x20 in the fill page corresponds to 0x1020 in its own page. Had the write gone to
    // the fill, other untouched pages would show it too.
    EXPECT_EQ(slave->fillPage().readPointer(0x20)[0], 0u) << "the fill is not written";
    EXPECT_TRUE(device.log.empty());
}

TEST(PvBusSlave, RouterAsksTheDeviceForEachPage)
{
    RecordingDevice device;
    pv::slave_config_t config;
    pv::pvbusslave_t port;
    port.configure(nullptr, 1, "regs", 0x2000, &device, nullptr, true, &config, nullptr);
    pv::pvbusmaster_t master;
    master.init(0, "cpu", nullptr, nullptr);
    master.connect(port);
    EXPECT_EQ(readThrough(master, 0x1008), 0x11223344u);
    // Address 0x1008 lies in page 0x1000, so the device is first asked about page 4096 with the
    // read flag at 1. The read then arrives with its full address, 4104, and the same port id.
    EXPECT_EQ(device.log, (std::vector<std::string>{"remap 1 4096 1", "read 1 4104"}));
}

// A region count given to setUp and the number of router outputs it must lead to.
struct MapperCase {
    unsigned regions;
    unsigned outputs;
};

// Found by googletest through the argument's namespace, so it has to stay in the same one as
// MapperCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const MapperCase& c, std::ostream* os) { *os << c.regions << " regions"; }

class RouterSize : public testing::TestWithParam<MapperCase> {};

TEST_P(RouterSize, ThresholdsAreOnTheRegionCountPlusOne)
{
    RecordingDevice device;
    pv::slave_config_t config;
    pv::pvbusslave_t port;
    // Calls setUp directly because it takes the region count as an argument, which configure does
    // not.
    port.setUp(nullptr, 0, "r", 0x1000, &device, nullptr, &config, GetParam().regions, nullptr);
    ke::ComponentBase* router = port.router();
    // The output count is a template argument and can't be asked for at run time, so each mapper
    // type is tried in turn. 0 means that none matched and fails every case.
    const unsigned outputs = dynamic_cast<pv::PVBusMapper<1, 64>*>(router)    ? 64u
                             : dynamic_cast<pv::PVBusMapper<1, 128>*>(router) ? 128u
                             : dynamic_cast<pv::PVBusMapper<1, 256>*>(router) ? 256u
                                                                              : 0u;
    EXPECT_EQ(outputs, GetParam().outputs);
}

// Counts on both sides of each limit: 63 + 1 = 64 still fits 64 outputs, 64 + 1 = 65 needs 128,
// 127 + 1 = 128 still fits, and 128 + 1 = 129 needs 256.
INSTANTIATE_TEST_SUITE_P(Counts, RouterSize,
                         testing::Values(MapperCase{63, 64}, MapperCase{64, 128}, MapperCase{127, 128},
                                         MapperCase{128, 256}));

TEST(PvBusSlave, RegionPortIsMadeOnce)
{
    RecordingDevice device;
    pv::slave_config_t config;
    pv::pvbusslave_t port;
    port.configure(nullptr, 0, "r", 0x1000, &device, nullptr, true, &config, nullptr);
    pv::Bus* first = port.regionPort(2);
    // Asking again for the same index must give the same bus, so that connections made through an
    // earlier pointer still hold.
    EXPECT_EQ(port.regionPort(2), first);
    EXPECT_NE(port.regionPort(3), first);
}

namespace {
// Gives the same verdict to every message and records the port id it was called with.
struct DvmHandler : pv::pvbusslave_t::dvm_if {
    explicit DvmHandler(bool answer) : accepts(answer) {}
    bool handleDVMMessage(int id, DVM::Message*) override
    {
        ids.push_back(id);
        return accepts;
    }
    bool accepts;
    std::vector<int> ids;
};
} // namespace

TEST(PvBusSlave, DVMMessagesNeedANodeAndArcs)
{
    RecordingDevice device;
    pv::slave_config_t config;
    DVM::Sync message;
    pv::pvbusslave_t plain;
    plain.configure(nullptr, 0, "r", 0x1000, &device, nullptr, false, &config, nullptr);
    // A port configured without DVM refuses to send, and its dump prints nothing.
    EXPECT_FALSE(plain.sendDVMMessage(&message));
    testing::internal::CaptureStdout();
    plain.dump();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    DvmHandler handler(true);
    pv::pvbusslave_t port;
    port.configureWithDVM(nullptr, 0, "r", 0x1000, &device, &handler, nullptr, &config, nullptr);
    // With a DVM side but nothing connected above, sending still succeeds. The port's own handler
    // is not consulted for messages that the port itself sends.
    EXPECT_TRUE(port.sendDVMMessage(&message));
    EXPECT_TRUE(handler.ids.empty());
}

TEST(PvBusSlave, DVMNodeAnswersItsHandlersVerdictAndDumpListsTheArcs)
{
    RecordingDevice device;
    pv::slave_config_t config;
    DVM::Sync message;
    // Runs with an accepting and a refusing handler, so the answer is shown to come from the
    // handler and not from a fixed value.
    for (bool accepts : {true, false}) {
        DvmHandler handler(accepts);
        pv::pvbusslave_t port;
        port.configureWithDVM(nullptr, 4, "r", 0x1000, &device, &handler, nullptr, &config, nullptr);
        DVMNodeSimpleImpl above("above");
        pv::Bus upstreamSide;
        upstreamSide.connect(port);
        std::vector<bool> arcs;
        // Has to follow the connect: discovery walks from the upstream bus and marks the one port
        // it finds, and the send below uses these arcs.
        pv::discoverDownstreamPorts(above, upstreamSide, 0, arcs);
        ASSERT_EQ(arcs, std::vector<bool>{true});
        EXPECT_EQ(above.sendDVMMessageDownstream(&message, arcs, nullptr),
                  accepts ? DVM::error_response_ok : DVM::error_response_refused);
        // The handler ran exactly once and was given the port index from configureWithDVM.
        EXPECT_EQ(handler.ids, std::vector<int>{4});
        // dump refreshes the up-stream set and lists it.
        pv::bindUpstreamParentDiscovery(above, upstreamSide, 0xFFFFFFFFu);
        testing::internal::CaptureStdout();
        port.dump();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "pvbusslave_t: ===================  port_index 4 : item 4 -> 1\n");
        // Sending upwards succeeds in both rounds: the handler's refusal affects just the messages
        // that come down to it.
        EXPECT_TRUE(port.sendDVMMessage(&message));
    }
}

TEST(PvBusSlave, FullDiscoveryFromAMasterPortNamesTheDecoderAndTheSlave)
{
    RecordingDevice device;
    pv::slave_config_t config;
    Owner owner;
    pv::pvbusslave_t slavePort;
    slavePort.configure(nullptr, 0, "regs", 0x4000, &device, &owner, false, &config, nullptr);
    pv::BusDecoder decoder("top:busdecoder");
    // The window is inclusive at both ends: 0x10000 to 0x13fff is 0x4000 bytes, the size of the
    // slave, mapped to its addresses from 0.
    decoder.control.mapRange(0x10000, 0x13fff, 0, 0x3fff)->connect(slavePort);
    pv::pvbusmaster_t master;
    master.init(0, "cpu", nullptr, nullptr);
    master.connect(decoder.bus);
    // Comes after all the connections, since the names, sizes and links checked below are the ones
    // discovery finds along them.
    pv::BusMapSingleton::report(pv::BusMapSingleton::eventFullDiscoveryOnce, nullptr);
    auto* slave = dynamic_cast<pv::BusSlave*>(slavePort.busSlaveComponent());
    ASSERT_NE(slave, nullptr);
    // The names are C strings, so they need a comparison by content; EXPECT_EQ would compare
    // pointers.
    EXPECT_STREQ(decoder.node.name(), "top.busdecoder");
    // The slave's hierarchical name cut at its last dot.
    EXPECT_STREQ(slave->node.name(), "counter");
    EXPECT_EQ(slave->node.size, 0x4000u);
    ASSERT_EQ(slave->node.linkCount(pv::BusNode::Upstream), 1u);
    // The base is the start of the decoder's window as seen from upstream, not the slave's own
    // address 0.
    EXPECT_EQ(slave->node.linkAt(pv::BusNode::Upstream, 0)->base, 0x10000u);
    // Discovery must find the slave without performing an access on the device.
    EXPECT_TRUE(device.log.empty());
}
