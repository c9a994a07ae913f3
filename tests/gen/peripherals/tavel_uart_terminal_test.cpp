// The UART's "serial_out" meets the terminal's "serial" by behaviour name.
#include "tests/gen/peripherals/tavel_uart_rig.h"

#include "components/network/terminal/telnet_terminal.h"
#include "components/network/terminal/telnet_terminal_factory.h"
#include "framework/component_factory.h"

#include <gtest/gtest.h>

namespace {

using namespace uarttest;

TEST(TavelUartTerminal, CharactersReachTheTerminalAndRtsItsLines)
{
    ke::ComponentFactory* factory = TelnetTerminal_Factory::create();
    std::unique_ptr<ke::ComponentBase> terminal(factory->instantiate("terminal", nullptr, ke::Params()));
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
    periphtest::BusProbe bus(uart.getPorts().pvbus);
    for (char c : std::string("hello"))
        bus.write(Uart::UARTDR, static_cast<uint8_t>(c));
    EXPECT_EQ(static_cast<TelnetTerminal&>(*terminal).getCharactersTaken(), 5u);
    EXPECT_EQ(bus.value(Uart::UARTDR), 0u) << "the terminal has nothing to give";
    EXPECT_EQ(bus.value(Uart::UARTFR) & (Uart::FR_DSR | Uart::FR_DCD), 0u + Uart::FR_DSR + Uart::FR_DCD);
    bus.write(Uart::UARTCR, 0x0301 | Uart::CR_RTSEN);
    EXPECT_EQ(static_cast<TelnetTerminal&>(*terminal).signalsGet() & Uart::LINE_RTS, 0);
    bus.write(Uart::UARTCR, 0x0301);
    EXPECT_EQ(static_cast<TelnetTerminal&>(*terminal).signalsGet() & Uart::LINE_RTS, Uart::LINE_RTS);
    control.terminate();
    terminalControl.terminate();
}

} // namespace
