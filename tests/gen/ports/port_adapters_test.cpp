// The protocol adapters of the generated port classes: each operation calls
// its behaviour's connector, in protocol order, with the arguments and the
// result passed through; value ports drop an unclaimed setValue.

#include "gen/ports/bus_ports.h"
#include "gen/ports/control_ports.h"
#include "gen/ports/dashboard_ports.h"
#include "gen/ports/host_ports.h"
#include "gen/ports/timer_ports.h"

#include "components/visualisation/vis_event.h"
#include "components/visualisation/vis_raster_layout.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace IoT_Velmora_NMS;

// The exact text of one report. Comparing the whole captured stream with it also proves that there
// was only a single report.
const char undefinedLine[] = "*** Call to undefined behaviour:\n";

// Runs `call` and answers what it wrote on standard error and output.
template <class F>
std::pair<std::string, std::string> captured(F call)
{
    // The pair holds standard error first and standard output second, although output is collected
    // first. Calls must not be nested, as Google Test allows one capture per stream at a time.
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    call();
    std::string out = testing::internal::GetCapturedStdout();
    return {testing::internal::GetCapturedStderr(), out};
}

// The position of a protocol operation among the protocol's behaviours
// (1 for the first), from its place in the virtual table: the destructor
// takes the first two slots (Itanium C++ ABI).
template <class C, class F>
int operationNumber(F C::*operation)
{
    // The pointer is read as two words, the function part and the this-adjustment. Another layout
    // has to stop the build here, as the arithmetic below would give meaningless numbers.
    static_assert(sizeof(operation) == 2 * sizeof(std::uintptr_t), "Itanium member pointer");
    std::uintptr_t words[2];
    std::memcpy(words, &operation, sizeof(words));
    // For a virtual function the first word is 1 plus the byte offset in the virtual table, so an
    // even value means a plain function address. EXPECT is needed because ASSERT cannot be used in
    // a function that returns a value.
    EXPECT_EQ(words[0] & 1u, 1u) << "not a virtual operation";
    // With 8-byte pointers, a first word of 17 gives (17 - 1) / 8 = slot 2, and minus 1 that is
    // operation 1, the first after the two destructor slots.
    return static_cast<int>((words[0] - 1) / sizeof(void*)) - 1;
}

// Checks selected operations, often the last of a protocol: an operation added, removed or moved
// ahead of one of them shifts its number. For instance, `message` must sit in slot 21 to be number
// 20.
TEST(PortAdapters, OperationsFollowTheProtocolOrder)
{
    EXPECT_EQ(operationNumber(&protocol_Builtin__ControlProtocol::configure), 1);
    EXPECT_EQ(operationNumber(&protocol_Builtin__ControlProtocol::reset), 4);
    EXPECT_EQ(operationNumber(&protocol_Builtin__ControlProtocol::message), 20);
    EXPECT_EQ(operationNumber(&protocol_SerialData::dataReceive), 2);
    EXPECT_EQ(operationNumber(&protocol_MouseStatus::mouseButton), 2);
    EXPECT_EQ(operationNumber(&protocol_VisEventRecorderProtocol::processEvents), 4);
    EXPECT_EQ(operationNumber(&protocol_CounterInterface::eventUpdate), 6);
    EXPECT_EQ(operationNumber(&protocol_LCD::setPreferredLayout), 4);
    EXPECT_EQ(operationNumber(&protocol_TimerControl::remaining), 4);
    EXPECT_EQ(operationNumber(&protocol_PVBus::debugCOHSnoopRequest), 9);
    EXPECT_EQ(operationNumber(&protocol_PVBus::doWriteAccess), 11);
    EXPECT_EQ(operationNumber(&protocol_PVDevice::read), 1);
    EXPECT_EQ(operationNumber(&protocol_PVDevice::debugWrite), 4);
    EXPECT_EQ(operationNumber(&protocol_PVBusMapperControl::reset), 11);
    EXPECT_EQ(operationNumber(&protocol_PVBusSlaveControl::provideReadWriteStorageEx), 13);
}

TEST(PortAdapters, UnclaimedSetValueIsSilentOnValuePortsOnly)
{
    Value_03 value;
    Value_64_03 value64;
    EXPECT_EQ(captured([&] { value.protocol().setValue(7); }), std::make_pair(std::string(), std::string()));
    EXPECT_EQ(captured([&] { value64.protocol().setValue(7); }), std::make_pair(std::string(), std::string()));
    // Connected to another value port that takes nothing: still silent.
    Value_03 other;
    // The connection alone does not claim the call, since `other` has nothing bound either.
    value.connect(other);
    EXPECT_EQ(captured([&] { value.protocol().setValue(8); }), std::make_pair(std::string(), std::string()));

    ValueState_03 state;
    auto [err, out] = captured([&] { state.protocol().setValue(7); });
    EXPECT_EQ(err, undefinedLine);
    // rfind with position 0 can match only at the start, so this tests that the output begins with
    // the connector's kind.
    EXPECT_EQ(out.rfind("PeerConnector", 0), 0u) << out;
    EXPECT_NE(out.find("setValue"), std::string::npos) << out;
}

TEST(PortAdapters, SetValueReachesTheImplementationBeforeTheDefault)
{
    struct Sink {
        std::vector<uint32_t> seen;
        void take(uint32_t v) { seen.push_back(v); }
    } sink;
    // The implementation is bound on the receiver only, so the value has to cross the connection,
    // and the vector shows that it arrives exactly once.
    Value_03 driver, receiver;
    receiver.setValue.bind<&Sink::take>(&sink);
    driver.connect(receiver);
    driver.protocol().setValue(5);
    EXPECT_EQ(sink.seen, (std::vector<uint32_t>{5}));
}

TEST(PortAdapters, SerialDataReceiveReturnsThePeersAnswer)
{
    struct Uart {
        // The value needs more than eight bits: if it were narrowed to a byte on the way, 0xa5
        // would come back.
        uint16_t receive() { return 0x1a5; }
    } uart;
    SerialData_03 line, terminal;
    terminal.dataReceive.bind<&Uart::receive>(&uart);
    line.connect(terminal);
    EXPECT_EQ(line.protocol().dataReceive(), 0x1a5);
}

TEST(PortAdapters, MouseButtonPassesBothArguments)
{
    struct Mouse {
        std::vector<std::pair<int, bool>> seen;
        void button(uint8_t b, bool down) { seen.emplace_back(b, down); }
    } mouse;
    MouseStatus_03 source, sink;
    sink.mouseButton.bind<&Mouse::button>(&mouse);
    source.connect(sink);
    source.protocol().mouseButton(3, true);
    // 200 does not fit a signed byte, so a button number passed through one would be recorded as
    // -56.
    source.protocol().mouseButton(200, false);
    EXPECT_EQ(mouse.seen, (std::vector<std::pair<int, bool>>{{3, true}, {200, false}}));
}

TEST(PortAdapters, UnboundDashboardQueriesAnswerNullAndFalse)
{
    LCD_03 lcd;
    VisEventRecorderProtocol_03 recorder;
    VisRasterLayout sentinel;
    // The results start as a non-null pointer and true, the opposite of what is expected, so the
    // checks prove that the calls really assigned null and false.
    const VisRasterLayout* layout = &sentinel;
    bool got = true;
    auto lockOutput = captured([&] { layout = lcd.protocol().lock(); });
    auto eventOutput = captured([&] {
        VisEvent event;
        got = recorder.protocol().getEvent(&event);
    });
    EXPECT_EQ(layout, nullptr);
    EXPECT_FALSE(got);
    EXPECT_EQ(lockOutput.first, undefinedLine);
    EXPECT_EQ(eventOutput.first, undefinedLine);
    EXPECT_EQ(lockOutput.second.rfind("SlaveConnector:  ", 0), 0u);
}

TEST(PortAdapters, UnconnectedTimerControlAnswersZeroAfterTheMessage)
{
    TimerControl_03 timer;
    // Again the starting values differ from the expected zero and false, so an answer that was
    // never assigned would be noticed.
    uint32_t remaining = 1;
    bool isSet = true;
    auto remainingOutput = captured([&] { remaining = timer.protocol().remaining(); });
    auto isSetOutput = captured([&] { isSet = timer.protocol().isSet(); });
    EXPECT_EQ(remaining, 0u);
    EXPECT_FALSE(isSet);
    EXPECT_EQ(remainingOutput.first, undefinedLine);
    EXPECT_EQ(isSetOutput.first, undefinedLine);
    EXPECT_NE(remainingOutput.second.find("remaining"), std::string::npos);
}

TEST(PortAdapters, DeviceReadReturnsTheBoundResultWithTheTransactionUnchanged)
{
    struct Device {
        std::vector<uint64_t> addresses;
        pv::Tx_Result read(pv::ReadTransaction tx)
        {
            // The address is recorded before the local copy is cleared, so the vector shows what
            // arrived while the caller's transaction shows what was left behind.
            addresses.push_back(tx.address);
            tx.address = 0; // the caller's copy stays as it was
            return pv::Tx_Result(2);
        }
    } device;
    PVDevice_03 bus, slave;
    slave.read.bind<&Device::read>(&device);
    bus.connect(slave);
    pv::ReadTransaction tx(0x40, nullptr, nullptr);
    EXPECT_EQ(bus.protocol().read(tx).status, 2u);
    EXPECT_EQ(tx.address, 0x40u);
    EXPECT_EQ(device.addresses, (std::vector<uint64_t>{0x40}));
}

// Covers both sides of a directed connection and then a peer group: whichever port goes first, the
// survivor must have no link to the destroyed one.
TEST(PortAdapters, DestroyingAConnectedPortLeavesItsPartnerUsable)
{
    struct Screen {
        VisRasterLayout layout;
        const VisRasterLayout* lock() { return &layout; }
    } screen;
    LCD_03 display;
    display.lock.bind<&Screen::lock>(&screen);
    auto caller = std::make_unique<LCD_03>();
    caller->connect(display);
    EXPECT_EQ(caller->protocol().lock(), &screen.layout);
    caller.reset();
    EXPECT_EQ(display.protocol().lock(), &screen.layout);
    // The list of callers must be empty again; an entry left in it would point into the destroyed
    // port.
    EXPECT_TRUE(display.lock.getConnectedFrom().empty());

    // The other way round: the caller outlives the implementing port.
    LCD_03 user;
    {
        LCD_03 gone;
        gone.lock.bind<&Screen::lock>(&screen);
        user.connect(gone);
        EXPECT_EQ(user.protocol().lock(), &screen.layout);
    }
    // Starts as the address returned while the port existed, so null can only come from the call
    // made after its destruction.
    const VisRasterLayout* after = &screen.layout;
    auto output = captured([&] { after = user.protocol().lock(); });
    EXPECT_EQ(after, nullptr);
    EXPECT_EQ(output.first, undefinedLine);

    // Peers: the remaining members of a group stay connected.
    struct Source {
        uint32_t value() { return 9; }
    } source;
    ValueState_03 a, c;
    a.connect(c);
    c.getValue.bind<&Source::value>(&source);
    {
        // `b` joins the group through `c` and leaves it at the end of the block. Its departure
        // must not cut the link between `a` and `c`, which the last check uses.
        ValueState_03 b;
        b.connect(c);
        EXPECT_EQ(b.protocol().getValue(), 9u);
    }
    EXPECT_EQ(a.protocol().getValue(), 9u);
}

} // namespace
