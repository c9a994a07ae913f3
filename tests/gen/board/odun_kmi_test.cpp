// The keyboard/mouse interface driven through its bus port by a test
// master, with a test device on "ps2device" that records the line states
// and calls getData and putData as the keyboard does.
#include "gen/board/component_odun_kmi.h"

#include "bus/access_buffer.h"
#include "bus/read_transaction.h"
#include "components/clocks/clock_divider.h"
#include "framework/component_factory.h"
#include "framework/kelvor/debug_table_records.h"
#include "tests/gen/peripherals/peripheral_rig.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using IoT_Velmora_NMS::Component__Odun_KMI;
typedef Component__Odun_KMI K;

struct Device {
    Device() { port.setClockData.bind<&Device::setClockData>(this); }
    void setClockData(ps2clockdata_state state) { lines.push_back(state); }
    ps2clockdata_state line() const { return lines.back(); }

    IoT_Velmora_NMS::PS2Data_03 port;
    std::vector<ps2clockdata_state> lines;
};

struct KmiRig {
    KmiRig()
    {
        ke::ComponentFactory* factory = IoT_Velmora_NMS::Odun_KMI_GetFactory();
        kmi.reset(static_cast<K*>(factory->instantiate("top.board:odun_kmi0", &fake.context, ke::Params())));
        factory->release();
        intr.line.connect(*kmi->findPort("intr"));
        device.port.connect(*kmi->findPort("ps2device"));
        bus.reset(new periphtest::BusProbe(*kmi->findPort("pvbus")));
        control.reset(new periphtest::ControlDriver(*kmi));
        control->port.init();
        control->port.reset(0);
    }
    ~KmiRig()
    {
        bus.reset();
        control->port.terminate();
    }
    uint32_t reg(uint32_t offset) { return static_cast<uint32_t>(bus->value(offset)); }
    void write(uint32_t offset, uint32_t value) { ASSERT_EQ(1u, bus->write(offset, value)); }
    uint32_t debugRead(uint32_t id)
    {
        uint64_t words[2] = {0, 0};
        kmi->registerDebugRead(id, words, true);
        return static_cast<uint32_t>(words[0]);
    }

    fakeenv::Environment fake;
    periphtest::LineProbe intr;
    Device device;
    std::unique_ptr<K> kmi;
    std::unique_ptr<periphtest::ControlDriver> control;
    std::unique_ptr<periphtest::BusProbe> bus;
};

TEST(OdunKMI, ResetStateAndTheTransmitInterrupt)
{
    KmiRig r;
    EXPECT_EQ(0x47u, r.reg(K::KMISTAT));
    EXPECT_EQ(0u, r.reg(K::KMIIR));
    ASSERT_FALSE(r.device.lines.empty());
    EXPECT_EQ(ps2clockdata_idle, r.device.line()) << "the device may send at once";
    EXPECT_TRUE(r.intr.states.empty());
    r.write(K::KMICR, 0x08);
    EXPECT_EQ(0x02u, r.reg(K::KMIIR));
    ASSERT_EQ(1u, r.intr.states.size());
    EXPECT_EQ(ke::Signal::Set, r.intr.level());
    r.write(K::KMIDATA, 0xF4);
    EXPECT_EQ(ke::Signal::Clear, r.intr.level());
    EXPECT_EQ(0u, r.reg(K::KMIIR));
    EXPECT_EQ(ps2clockdata_request, r.device.line());
    EXPECT_EQ(0x27u, r.reg(K::KMISTAT)) << "transmit busy";
}

TEST(OdunKMI, ForcedLines)
{
    const struct {
        uint32_t control;
        ps2clockdata_state line;
        uint32_t statLines;
    } cases[] = {
        {0x03, ps2clockdata_request, 0x0}, {0x01, ps2clockdata_inhibit, 0x1}, {0x02, ps2clockdata_request, 0x2},
        {0x04, ps2clockdata_idle, 0x3},
    };
    for (const auto& c : cases) {
        KmiRig r;
        r.write(K::KMICR, c.control);
        EXPECT_EQ(c.line, r.device.line()) << c.control;
        EXPECT_EQ(c.statLines, r.reg(K::KMISTAT) & 0x3u) << c.control;
        EXPECT_EQ(c.control, r.reg(K::KMICR));
    }
}

TEST(OdunKMI, ReceivedBytesParityAndTheReceiveInterrupt)
{
    const struct {
        uint8_t byte;
        uint32_t parity;
    } cases[] = {{0x00, 1}, {0x01, 0}, {0xFA, 1}};
    for (const auto& c : cases) {
        KmiRig r;
        r.device.port.putData(c.byte);
        EXPECT_EQ(c.parity, (r.reg(K::KMISTAT) >> 2) & 1u) << int(c.byte);
        EXPECT_EQ(0x10u, r.reg(K::KMISTAT) & 0x10u);
    }

    KmiRig r;
    r.device.port.putData(0x1C);
    EXPECT_EQ(ps2clockdata_inhibit, r.device.line()) << "held off until read";
    EXPECT_EQ(0u, r.reg(K::KMIIR)) << "receive interrupt not enabled";
    EXPECT_TRUE(r.intr.states.empty());
    r.write(K::KMICR, 0x10);
    EXPECT_EQ(ke::Signal::Set, r.intr.level()) << "enabling raises it at once";
    EXPECT_EQ(ps2clockdata_inhibit, r.device.line()) << "receive full keeps the device off";
    r.device.port.putData(0x55);
    const std::size_t lines = r.device.lines.size();
    EXPECT_EQ(0x1Cu, r.reg(K::KMIDATA)) << "the byte arriving while full is lost";
    EXPECT_EQ(ke::Signal::Clear, r.intr.level());
    EXPECT_EQ(lines + 1, r.device.lines.size());
    EXPECT_EQ(ps2clockdata_idle, r.device.line());
    EXPECT_EQ(0x1Cu, r.reg(K::KMIDATA)) << "again: the same byte";
    EXPECT_EQ(lines + 1, r.device.lines.size()) << "only the first read releases the link";
}

TEST(OdunKMI, TheDeviceTakesTheLastByteWritten)
{
    KmiRig r;
    r.write(K::KMIDATA, 0xED);
    r.write(K::KMIDATA, 0xF2);
    EXPECT_EQ(0xF2u, r.device.port.getData());
    EXPECT_EQ(ps2clockdata_idle, r.device.line());
    EXPECT_EQ(0x47u, r.reg(K::KMISTAT)) << "transmit empty again";
    r.write(K::KMICR, 0x08);
    EXPECT_EQ(0x02u, r.reg(K::KMIIR)) << "transmit interrupt pending";
}

TEST(OdunKMI, ClockDivisorSetsTheDivider)
{
    KmiRig r;
    auto* divider = dynamic_cast<ke::ClockDivider*>(r.kmi->findChild("clk_divider"));
    ASSERT_NE(nullptr, divider);
    EXPECT_DOUBLE_EQ(1.0, divider->getMultiplier().getFactor()) << "1:1 after reset";
    r.write(K::KMICLKDIV, 0x1F);
    EXPECT_EQ(0xFu, r.reg(K::KMICLKDIV));
    EXPECT_DOUBLE_EQ(1.0 / 16, divider->getMultiplier().getFactor());
}

TEST(OdunKMI, AccessRulesAndIdentification)
{
    KmiRig r;
    const uint32_t ids[8] = {0xE6, 0xD4, 0x19, 0x00, 0x7A, 0xC1, 0x62, 0x8E};
    for (uint32_t i = 0; i < 8; ++i)
        EXPECT_EQ(ids[i], r.reg(0xFE0 + 4 * i)) << i;
    EXPECT_EQ(0u, r.reg(0x014));
    EXPECT_EQ(0u, r.reg(0xFDC));
    EXPECT_EQ(0u, r.bus->value(0x005, 1)) << "KMISTAT bits 15:8";
    EXPECT_EQ(0x47u, r.bus->value(0x004, 1));
    EXPECT_EQ(2u, r.bus->write(0x001, 0x10, 1));
    EXPECT_EQ(0u, r.reg(K::KMICR));
    EXPECT_EQ(1u, r.bus->write(0x000, 0x10, 1)) << "a byte at the register's start";
    EXPECT_EQ(0x10u, r.reg(K::KMICR));
    EXPECT_EQ(1u, r.bus->write(0x000, 0x14, 2));
    EXPECT_EQ(0x14u, r.reg(K::KMICR));
    EXPECT_EQ(2u, r.bus->write(0x000, 0, 8));
    EXPECT_EQ(2u, r.bus->read(0x000, 8).status);
    EXPECT_EQ(2u, r.bus->read(0x001, 2).status);
}

TEST(OdunKMI, DebuggerReadOfDataConsumesNothing)
{
    KmiRig r;
    r.write(K::KMICR, 0x10);
    r.device.port.putData(0xAB);
    const std::size_t lines = r.device.lines.size();
    EXPECT_EQ(0xABu, r.debugRead(K::KMIDATA));
    EXPECT_EQ(0x10u, r.reg(K::KMISTAT) & 0x10u) << "still full";
    EXPECT_EQ(ke::Signal::Set, r.intr.level());
    EXPECT_EQ(lines, r.device.lines.size());
    EXPECT_EQ(0x53u, r.debugRead(K::KMISTAT));

    // debugRead on the bus path takes it as a read does.
    uint8_t data[4] = {};
    pv::AccessBuffer buffer;
    buffer.accessSize = 2;
    buffer.data = data;
    pv::ReadTransaction tx(K::KMIDATA, &buffer, nullptr);
    EXPECT_EQ(1u, r.kmi->getPorts().device.debugRead(tx).status);
    EXPECT_EQ(0xABu, data[0]);
    EXPECT_EQ(0u, r.reg(K::KMISTAT) & 0x10u);
    EXPECT_EQ(ke::Signal::Clear, r.intr.level());
}

TEST(OdunKMI, DebugViewListsThirteenRegistersThenETFR)
{
    KmiRig r;
    ke::DebugTableRecords records;
    r.kmi->makeDebugTableRecords(records);
    ASSERT_EQ(15u, records.registers.size());
    EXPECT_STREQ("KMICR", records.registers[0].name);
    EXPECT_STREQ("KMIIR", records.registers[4].name);
    EXPECT_STREQ("KMIVarnexID3", records.registers[12].name);
    EXPECT_STREQ("ETFR", records.registers[13].name);
}

} // namespace
