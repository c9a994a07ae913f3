// The UART's character clock on the real scheduler: the divider turns the
// reference clock into bit times and the timer thread calls the UART once
// per character time.
#include "tests/gen/board/scenarios/thread_scenario.h"
#include "tests/gen/peripherals/peripheral_rig.h"

#include "gen/peripherals/component_tavel_uart.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using IoT_Velmora_NMS::Component__Tavel_Uart;
using namespace threadtest;

// Measures when a UART's characters leave and how often it polls for input, using SystemC time.
// The sink stands on the serial port and stamps each transmitted character with the current tick.
// The test fills the transmit FIFO before any simulated time passes, runs one millisecond and then
// compares the stamps with the calculated character time.
struct TimedSink {
    TimedSink()
    {
        port.dataTransmit.bind<&TimedSink::dataTransmit>(this);
        port.dataReceive.bind<&TimedSink::dataReceive>(this);
        port.signalsSet.bind<&TimedSink::signalsSet>(this);
        port.signalsGet.bind<&TimedSink::signalsGet>(this);
    }
    void dataTransmit(uint16_t c)
    {
        sent.push_back(static_cast<char>(c));
        // Pushed together with the character, so times[i] belongs to sent[i].
        times.push_back(nowTicks());
    }
    uint16_t dataReceive()
    {
        ++polls;
        return 0x1000;
    }
    void signalsSet(uint8_t) {}
    uint8_t signalsGet() { return 0x0E; }

    IoT_Velmora_NMS::SerialData_03 port;
    std::string sent;
    std::vector<uint64_t> times;
    int polls = 0;
};

TEST(TavelUartTimingScenario, TimedFifosMoveACharacterPerCharacterTime)
{
    RealScheduler scheduler;
    scheduler.start();
    ke::Params params;
    params["uart_enable"] = "true";
    params["untimed_fifos"] = "false";
    std::unique_ptr<Component__Tavel_Uart> uart(
        new Component__Tavel_Uart("top:uart0", &scheduler.env.context, params));
    // With the default 38400 baud this rate gives a whole divider, 14745600 / (16 * 38400) = 24,
    // so the bit time has no fractional error.
    TestClock clock(14745600);
    clock.attach(uart->getPorts().clk_in_ref);
    TimedSink sink;
    sink.port.connect(uart->getPorts().serial_out);
    Driver driver(*uart);
    driver.control.init();
    driver.control.reset(0);
    periphtest::BusProbe bus(uart->getPorts().pvbus);
    // The FIFO must be on before the writes, because the single holding register would not take
    // all three characters.
    bus.write(Component__Tavel_Uart::UARTLCR_H, Component__Tavel_Uart::LCR_FEN | (3u << 5));
    for (char c : std::string("abc"))
        bus.write(Component__Tavel_Uart::UARTDR, static_cast<uint8_t>(c));
    EXPECT_EQ(sink.sent, "");

    // Three character times end at about 781 us and a fourth would end at about 1042 us, so one
    // millisecond holds exactly three.
    sc_core::sc_start(sc_core::sc_time(1, sc_core::SC_MS));
    EXPECT_EQ(sink.sent, "abc");
    ASSERT_EQ(sink.times.size(), 3u);
    // Ten bit times at 38400 baud: 260.4 us.
    const double characterTime = sc_core::sc_time(10.0 / 38400.0, sc_core::SC_SEC).value();
    for (size_t i = 1; i < sink.times.size(); ++i)
        EXPECT_NEAR(double(sink.times[i] - sink.times[i - 1]), characterTime, 1000.0) << i;
    // The first character also takes a full character time, counted from time zero, and does not
    // leave at once on the write.
    EXPECT_NEAR(double(sink.times[0]), characterTime, 1000.0);
    // The receive poll runs once per character time.
    EXPECT_EQ(sink.polls, 3);
    driver.control.terminate();
}

} // namespace
