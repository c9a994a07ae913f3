// The UART alone on the fake scheduler, clocked at its default reference
// rate: a serial peer recording what it is sent, serving queued words and
// settable modem lines; a probe on its interrupt; a bus master on its
// register window; the environment's side of its control port.
#pragma once

#include "gen/board/component_clock_timer_thread.h"
#include "gen/peripherals/component_tavel_uart.h"
#include "tests/gen/peripherals/peripheral_rig.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace uarttest {

typedef IoT_Velmora_NMS::Component__Tavel_Uart Uart;

struct SerialSink {
    SerialSink()
    {
        port.dataTransmit.bind<&SerialSink::dataTransmit>(this);
        port.dataReceive.bind<&SerialSink::dataReceive>(this);
        port.signalsSet.bind<&SerialSink::signalsSet>(this);
        port.signalsGet.bind<&SerialSink::signalsGet>(this);
    }
    void dataTransmit(uint16_t c) { sent.push_back(static_cast<char>(c)); }
    uint16_t dataReceive()
    {
        ++receives;
        if (incoming.empty())
            return 0x1000;
        const uint16_t word = incoming.front();
        incoming.pop_front();
        return word;
    }
    void signalsSet(uint8_t value)
    {
        lines = static_cast<uint8_t>((value & 0xF0) | (lines & 0x0F));
        sets.push_back(value);
    }
    uint8_t signalsGet() { return lines; }
    void queue(const std::string& text)
    {
        for (char c : text)
            incoming.push_back(static_cast<uint8_t>(c));
    }

    IoT_Velmora_NMS::SerialData_03 port;
    std::string sent;
    std::deque<uint16_t> incoming;
    std::vector<uint8_t> sets;
    uint8_t lines = 0x0E; // CTS, DSR, DCD
    int receives = 0;
};

struct UartRig {
    // With `configure` the phases start with configure, which gives the UART
    // its debug adaptor.
    explicit UartRig(const ke::Params& params = ke::Params(), bool reset = true, bool configure = false)
        : clock(14745600)
    {
        uart.reset(new Uart("top:uart0", &env.context, params));
        clockOut.connect(uart->getPorts().clk_in_ref);
        clockOut.setClock(&clock);
        irq.line.connect(uart->getPorts().intr);
        sink.port.connect(uart->getPorts().serial_out);
        control.reset(new periphtest::ControlDriver(*uart));
        bus.reset(new periphtest::BusProbe(uart->getPorts().pvbus));
        if (configure)
            control->port.configure(params);
        control->port.init();
        if (reset)
            control->port.reset(0);
    }
    ~UartRig()
    {
        control->port.terminate();
        control->port.disconnect_();
    }

    uint32_t read(uint32_t offset) { return static_cast<uint32_t>(bus->value(offset)); }
    void write(uint32_t offset, uint32_t value) { bus->write(offset, value); }
    void send(const std::string& text)
    {
        for (char c : text)
            write(Uart::UARTDR, static_cast<uint8_t>(c));
    }
    // The character timer's expiry, as its thread delivers it.
    uint32_t tick() { return uart->timerSignal(); }
    bool timerSet() { return uart->getTimer()->getPorts().timer_control.isSet(); }
    uint32_t timerRemaining() { return uart->getTimer()->getPorts().timer_control.remaining(); }
    std::vector<std::string> messages(int severity) const
    {
        std::vector<std::string> out;
        for (const periphtest::Message& m : control->messages)
            if (m.severity == severity)
                out.push_back(m.text);
        return out;
    }

    fakeenv::Environment env;
    clocktest::TestClock clock;
    ke::ClockSignal clockOut;
    periphtest::LineProbe irq;
    SerialSink sink;
    std::unique_ptr<Uart> uart;
    std::unique_ptr<periphtest::ControlDriver> control;
    std::unique_ptr<periphtest::BusProbe> bus;
};

inline ke::Params uartParams(std::initializer_list<std::pair<const char*, const char*>> values)
{
    ke::Params params;
    for (const auto& v : values)
        params[v.first] = v.second;
    return params;
}

} // namespace uarttest
