// The terminal through its "serial" port, as a UART drives it.
#include "components/network/terminal/telnet_terminal.h"
#include "components/network/terminal/telnet_terminal_factory.h"

#include "framework/component_factory.h"
#include "framework/ke_control_protocol.h"
#include "framework/params.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

struct UartSide {
    SerialData port;
};

TEST(TelnetTerminal, TakesEveryCharacterHasNoneAndReportsItsLines)
{
    // The factory only builds the terminal and is released at once; the unique_ptr owns the
    // instance from then on.
    ke::ComponentFactory* factory = TelnetTerminal_Factory::create();
    ke::Params params;
    params["start_telnet"] = "false";
    params["start_port"] = "0";
    params["quiet"] = "true";
    std::unique_ptr<ke::ComponentBase> terminal(factory->instantiate("terminal", nullptr, params));
    factory->release();
    ASSERT_NE(terminal, nullptr);
    UartSide uart;
    uart.port.connect(*terminal->findPort("serial"));
    ke::KEControlProtocol control;
    control.connect(*terminal->findPort("$control"));
    // Ports are connected before init, but the terminal binds its handlers in init, so until then
    // the call on the port has nothing behind it.
    EXPECT_TRUE(uart.port.dataReceive.isUnbound()) << "the behaviours answer from init on";
    control.init();

    // All 20000 values fit in uint16_t. With no client to drain them the buffer overflows, and the
    // call must still return each time.
    for (int i = 0; i < 20000; ++i)
        uart.port.dataTransmit(static_cast<uint16_t>(i));
    EXPECT_TRUE(static_cast<TelnetTerminal&>(*terminal).dataWasLost()) << "no client: the oldest went";
    // Nothing has arrived from a client, so this is the answer for "no character".
    EXPECT_EQ(uart.port.dataReceive(), 0x1000u);
    EXPECT_EQ(uart.port.signalsGet(), 0x0Eu);
    // 0xFF keeps only its upper half, 0xF0, and the terminal adds its own 0x0E, which gives 0xFE;
    // bit 0 is not taken over.
    uart.port.signalsSet(0xFF);
    EXPECT_EQ(uart.port.signalsGet(), 0xFEu) << "bits 7:4 kept, the terminal's own lines stay";
    uart.port.signalsSet(0x00);
    EXPECT_EQ(uart.port.signalsGet(), 0x0Eu);
    control.terminate();
}

} // namespace
