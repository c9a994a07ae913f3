// The PS/2 keyboard on the real scheduler at 32 MHz, its bytes paced by its
// "ps2_clocktimer" child: a test master on "keyboard" stands in for the
// dashboard, and on "ps2" either a test peer driving the lines or the
// keyboard/mouse interface. Last, the whole board: a key on its "keyboard"
// port reaches the interface's KMIDATA, read through its debug table.
#include "tests/gen/board/scenarios/thread_scenario.h"

#include "framework/component_factory.h"
#include "framework/instantiate_component.h"
#include "gen/board/component_odun_kmi.h"
#include "gen/board/component_ps2_keyboard.h"
#include "gen/ports/device_ports.h"
#include "gen/system/component_quarn_board.h"
#include "tests/gen/peripherals/peripheral_rig.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using namespace threadtest;
using IoT_Velmora_NMS::Component__Odun_KMI;
using IoT_Velmora_NMS::Component__PS2Keyboard;
using IoT_Velmora_NMS::Component__Quarn_Board;

constexpr uint32_t kKeyA = 49;
constexpr uint64_t kPsPerNs = 1000;

template <class C>
std::unique_ptr<C> make(ke::ComponentFactory* factory, const char* name, ke::SimulationContext* context)
{
    std::unique_ptr<C> component(static_cast<C*>(ke::instantiateComponent(factory, name, context, ke::Params())));
    factory->release();
    return component;
}

// The host end of the link: records the bytes and when they came; hands
// over `hostByte` when the keyboard fetches.
struct HostPeer {
    HostPeer()
    {
        port.getData.bind<&HostPeer::getData>(this);
        port.putData.bind<&HostPeer::putData>(this);
    }
    uint8_t getData()
    {
        fetchedAt.push_back(nowTicks());
        port.setClockData(ps2clockdata_idle);
        return hostByte;
    }
    void putData(uint8_t data)
    {
        received.push_back(data);
        receivedAt.push_back(nowTicks());
    }

    IoT_Velmora_NMS::PS2Data_03 port;
    uint8_t hostByte = 0;
    std::vector<uint8_t> received;
    std::vector<uint64_t> receivedAt;
    std::vector<uint64_t> fetchedAt;
};

class KeyboardScenario : public ::testing::Test {
protected:
    void start(bool withInterface)
    {
        scheduler.start();
        keyboard = make<Component__PS2Keyboard>(IoT_Velmora_NMS::PS2Keyboard_GetFactory(), "top.board:ps2keyboard",
                                                &scheduler.env.context);
        clock.attach(*keyboard->findPort("clk_in"));
        keys.connect(*keyboard->findPort("keyboard"));
        if (withInterface) {
            kmi = make<Component__Odun_KMI>(IoT_Velmora_NMS::Odun_KMI_GetFactory(), "top.board:odun_kmi0",
                                            &scheduler.env.context);
            keyboard->findPort("ps2")->connect(*kmi->findPort("ps2device"));
            bus.reset(new periphtest::BusProbe(*kmi->findPort("pvbus")));
            kmiControl.reset(new periphtest::ControlDriver(*kmi));
        } else {
            host.port.connect(*keyboard->findPort("ps2"));
        }
        control.reset(new periphtest::ControlDriver(*keyboard));
        control->port.init();
        if (kmiControl)
            kmiControl->port.init();
        control->port.reset(0);
        if (kmiControl)
            kmiControl->port.reset(0);
    }
    void TearDown() override
    {
        bus.reset();
        if (kmiControl)
            kmiControl->port.terminate();
        if (control)
            control->port.terminate();
    }
    void runNs(uint64_t ns) { sc_core::sc_start(sc_core::sc_time(double(ns), sc_core::SC_NS)); }
    void press(uint32_t key) { keys.keyDown(static_cast<ATKeyCode>(key)); }
    void release(uint32_t key) { keys.keyUp(static_cast<ATKeyCode>(key)); }
    uint32_t reg(uint32_t offset) { return static_cast<uint32_t>(bus->value(offset)); }

    RealScheduler scheduler;
    TestClock clock{32e6};
    HostPeer host;
    IoT_Velmora_NMS::KeyboardStatus_03 keys;
    std::unique_ptr<Component__PS2Keyboard> keyboard;
    std::unique_ptr<Component__Odun_KMI> kmi;
    std::unique_ptr<periphtest::ControlDriver> kmiControl;
    std::unique_ptr<periphtest::ControlDriver> control;
    std::unique_ptr<periphtest::BusProbe> bus;
};

TEST_F(KeyboardScenario, KeysQueueUntilTheLinesAreSetThenGoOutPaced)
{
    start(false);
    press(kKeyA);
    release(kKeyA);
    runNs(10000);
    EXPECT_TRUE(host.received.empty()) << "no line state yet";
    const uint64_t idleAt = nowTicks();
    host.port.setClockData(ps2clockdata_idle);
    runNs(1000);
    ASSERT_EQ((std::vector<uint8_t>{0x1C, 0xF0, 0x1C}), host.received);
    EXPECT_EQ(idleAt + 250 * kPsPerNs, host.receivedAt[0]) << "8 ticks of 32 MHz";
    EXPECT_EQ(250 * kPsPerNs, host.receivedAt[1] - host.receivedAt[0]);
}

TEST_F(KeyboardScenario, AHostByteIsFetchedTwoMicrosecondsAfterTheRequest)
{
    start(false);
    host.port.setClockData(ps2clockdata_idle);
    runNs(1000);
    host.hostByte = 0xEE;
    const uint64_t requestAt = nowTicks();
    host.port.setClockData(ps2clockdata_request);
    runNs(3000);
    ASSERT_EQ(1u, host.fetchedAt.size());
    EXPECT_EQ(requestAt + 2000 * kPsPerNs, host.fetchedAt[0]);
    ASSERT_EQ((std::vector<uint8_t>{0xEE}), host.received) << "the echo answer";
}

// With the interface: after its reset the line is idle, so a press reaches
// KMIDATA with nothing else done; the interface then inhibits, keeping one
// byte outstanding until software reads it.
TEST_F(KeyboardScenario, KeysReachTheInterfaceOneByteAtATime)
{
    start(true);
    press(kKeyA);
    runNs(1000);
    EXPECT_EQ(0x53u, reg(Component__Odun_KMI::KMISTAT));
    release(kKeyA);
    runNs(10000);
    EXPECT_EQ(0x1Cu, reg(Component__Odun_KMI::KMIDATA));
    runNs(1000);
    EXPECT_EQ(0xF0u, reg(Component__Odun_KMI::KMIDATA));
    runNs(1000);
    EXPECT_EQ(0x1Cu, reg(Component__Odun_KMI::KMIDATA));
    EXPECT_EQ(0x43u, reg(Component__Odun_KMI::KMISTAT) & 0xFBu) << "nothing more pending";

    // A host command through KMIDATA: "read ID" answered AB 83.
    bus->write(Component__Odun_KMI::KMIDATA, 0xF2);
    std::vector<uint32_t> answer;
    for (int i = 0; i < 2; ++i) {
        runNs(5000);
        answer.push_back(reg(Component__Odun_KMI::KMIDATA));
    }
    EXPECT_EQ((std::vector<uint32_t>{0xAB, 0x83}), answer);
    runNs(5000);
    EXPECT_EQ(0u, reg(Component__Odun_KMI::KMISTAT) & Component__Odun_KMI::StatusReceiveFull);
}

TEST_F(KeyboardScenario, OnTheBoardAKeyReachesKMIDATA)
{
    scheduler.start();
    std::unique_ptr<Component__Quarn_Board> board = make<Component__Quarn_Board>(
        IoT_Velmora_NMS::Quarn_Board_GetFactory(), "top:board", &scheduler.env.context);
    ASSERT_NE(nullptr, board);
    keys.connect(*board->findPort("keyboard"));
    periphtest::ControlDriver boardControl(*board);
    boardControl.port.init();
    boardControl.port.reset(0);
    runNs(1000);
    press(kKeyA);
    runNs(100000);
    auto* interface = dynamic_cast<Component__Odun_KMI*>(board->findChild("odun_kmi0"));
    ASSERT_NE(nullptr, interface);
    uint64_t word = 0;
    interface->registerDebugRead(Component__Odun_KMI::KMIDATA, &word, true);
    EXPECT_EQ(0x1Cu, word);
    interface->registerDebugRead(Component__Odun_KMI::KMISTAT, &word, true);
    EXPECT_EQ(0x53u, word) << "still pending: the debugger's read took nothing";
    boardControl.port.terminate();
}

} // namespace
