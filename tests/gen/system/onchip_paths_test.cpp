// The on-chip peripheral block in the whole system: a test master in the
// host's place on soc.pvbus_s reaches the serial-control registers and,
// through the pass-through, the board's memory.
#include <gtest/gtest.h>

#include <memory>

#include "bus/access_descriptor.h"
#include "bus/pvbusmaster_t.h"
#include "bus/request_head.h"
#include "bus/transaction_attributes.h"
#include "framework/component_factory.h"
#include "framework/instantiate_component.h"
#include "framework/ke_control_protocol.h"
#include "gen/system/iot_velmora_get_factory.h"
#include "gen/system/component_iot_velmora.h"
#include "tests/framework/fake_environment.h"

namespace {

using namespace IoT_Velmora_NMS;

// Reads four bytes and hands the transaction's status back through the reference, so the caller
// can check value and status separately.
uint32_t readWord(pv::pvbusmaster_t& master, uint64_t address, uint32_t& status)
{
    uint8_t data[8] = {};
    pv::AccessDescriptor d;
    // The size is the power of two of the byte count: 2 means 4 bytes.
    d.accessSize = 2;
    d.data = data;
    pv::TransactionAttributes attributes;
    pv::RequestHead head;
    status = master.read(attributes, head, address, d).status;
    // Lowest address becomes the lowest byte, whatever the host's own byte order: CF DF DF DF
    // gives 0xDFDFDFCF.
    return uint32_t(data[0]) | uint32_t(data[1]) << 8 | uint32_t(data[2]) << 16 | uint32_t(data[3]) << 24;
}

TEST(OnChipInTheSystem, HostSideOfTheBlock)
{
    fakeenv::Environment env;
    ke::ComponentFactory* factory = IoT_Velmora_GetFactory();
    std::unique_ptr<ke::ComponentBase> top(ke::instantiateComponent(factory, "IoT_Velmora", &env.context, {}));
    factory->release();
    ke::KEControlProtocol control;
    control.connect(*top->findPort("$control"));
    auto* system = static_cast<KelvorComponent*>(top.get());
    ke::Port& socIn = *static_cast<KelvorComponent*>(system->findChild("soc"))->findPort("pvbus_s");
    ke::Port& hostOut = *static_cast<KelvorComponent*>(system->findChild("host"))->findPort("ext_pvbus_m");
    // The host's link goes before the tester is connected, so the test master alone takes the
    // host's place on this port.
    hostOut.disconnect(socIn);
    pv::pvbusmaster_t master;
    master.init(0, "tester", nullptr, nullptr);
    master.connect(socIn);
    // Wiring is finished before init and reset run, and the reads come only after both.
    control.init();
    control.reset(0);

    uint32_t status = 0;
    EXPECT_EQ(0x02100008u, readWord(master, 0x40000FF8, status));
    EXPECT_EQ(1u, status);
    // This is the start of the board's DRAM, still holding its fill pattern.
    EXPECT_EQ(0xDFDFDFCFu, readWord(master, 0x80000000, status));
    EXPECT_EQ(1u, status);
    control.terminate();
}

} // namespace
