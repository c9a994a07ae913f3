// The UART's "serial_out" meets the terminal's "serial" by behaviour name.
#include "tests/gen/peripherals/tavel_uart_rig.h"

#include "components/network/terminal/telnet_terminal.h"
#include "components/network/terminal/telnet_terminal_factory.h"
#include "framework/component_factory.h"
#include "host/socket.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace uarttest;

// Runs a UART against a real terminal component with a TCP client on its far side, in both
// directions: bytes written at UARTDR must come out of the socket, and a byte sent into the socket
// must be readable at UARTDR. The modem lines are checked in between.
TEST(TavelUartTerminal, CharactersReachTheTerminalAndRtsItsLines)
{
    ke::ComponentFactory* factory = TelnetTerminal_Factory::create();
    ke::Params params;
    params["start_telnet"] = "false";
    // The test never picks a port number itself: it polls telnet.port() further down and connects
    // to whatever that reports.
    params["start_port"] = "0";
    params["quiet"] = "true";
    params["mode"] = "raw";
    std::unique_ptr<ke::ComponentBase> terminal(factory->instantiate("terminal", nullptr, params));
    factory->release();
    ke::KEControlProtocol terminalControl;
    terminalControl.connect(*terminal->findPort("$control"));
    terminalControl.init();

    fakeenv::Environment env;
    Uart uart("top:uart0", &env.context, uartParams({{"uart_enable", "1"}}));
    uart.getPorts().serial_out.connect(*terminal->findPort("serial"));
    ke::KEControlProtocol control;
    control.connect(*uart.findPort("$control"));
    control.init();
    control.reset(0);
    TelnetTerminal& telnet = static_cast<TelnetTerminal&>(*terminal);
    // Polls the condition up to 5000 times with a 1 ms pause, so a failure shows after about five
    // seconds or a little more, while success returns at once.
    auto waitFor = [](const std::function<bool()>& done) {
        for (int i = 0; i < 5000; ++i) {
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    };
    ASSERT_TRUE(waitFor([&] { return telnet.port() != 0; }));
    zv::SocketHandle client = zv::connectTcp(htonl(INADDR_LOOPBACK), telnet.port());
    ASSERT_TRUE(waitFor([&] { return telnet.socketConnected(); }));

    periphtest::BusProbe bus(uart.getPorts().pvbus);
    EXPECT_EQ(bus.value(Uart::UARTDR), 0u) << "the terminal has nothing to give";
    for (char c : std::string("hello"))
        bus.write(Uart::UARTDR, static_cast<uint8_t>(c));
    std::string got;
    // TCP may deliver the five characters in several pieces, so they are gathered until five bytes
    // are there. A wait or read that brings nothing ends the loop, and the comparison below then
    // shows the short text.
    while (got.size() < 5) {
        pollfd p{client.get(), POLLIN, 0};
        if (zv::pollWait(&p, 1, 3000000000LL) <= 0)
            break;
        char buffer[16];
        ssize_t n = ::recv(client.get(), buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        got.append(buffer, static_cast<size_t>(n));
    }
    EXPECT_EQ(got, "hello") << "what the target writes at UARTDR reaches the client";
    EXPECT_EQ(bus.value(Uart::UARTFR) & (Uart::FR_DSR | Uart::FR_DCD), 0u + Uart::FR_DSR + Uart::FR_DCD);
    bus.write(Uart::UARTCR, 0x0301 | Uart::CR_RTSEN);
    EXPECT_EQ(static_cast<TelnetTerminal&>(*terminal).signalsGet() & Uart::LINE_RTS, 0);
    bus.write(Uart::UARTCR, 0x0301);
    EXPECT_EQ(static_cast<TelnetTerminal&>(*terminal).signalsGet() & Uart::LINE_RTS, Uart::LINE_RTS);

    const char typed = 'z';
    ::send(client.get(), &typed, 1, MSG_NOSIGNAL);
    uint32_t read = 0;
    // The byte crosses the socket at its own pace, so each attempt calls timerSignal by hand and
    // then reads the register. Zero counts as nothing yet, which is why the typed character must
    // not be NUL.
    ASSERT_TRUE(waitFor([&] {
        uart.timerSignal();
        read = bus.value(Uart::UARTDR) & 0xFF;
        return read != 0;
    }));
    EXPECT_EQ(read, uint32_t('z')) << "what the client types is read at UARTDR";
    control.terminate();
    terminalControl.terminate();
}

} // namespace
