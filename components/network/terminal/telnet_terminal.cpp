#include "components/network/terminal/telnet_terminal.h"

#include "framework/params.h"

TelnetTerminal::TelnetTerminal(const std::string& name, ke::SimulationContext* context, const ke::Params&)
    : ke::Component(name, context)
{
    signals_ = kCts | kDsr | kDcd;
    publishPeerPort("serial", &serial);
    getControlPort().init.bind<&TelnetTerminal::init>(this);
}

void TelnetTerminal::init()
{
    serial.dataTransmit.bind<&TelnetTerminal::dataTransmit>(this);
    serial.dataReceive.bind<&TelnetTerminal::dataReceive>(this);
    serial.signalsSet.bind<&TelnetTerminal::signalsSet>(this);
    serial.signalsGet.bind<&TelnetTerminal::signalsGet>(this);
}

void TelnetTerminal::dataTransmit(uint16_t) { ++taken_; }

uint16_t TelnetTerminal::dataReceive() { return kNoCharacter; }

void TelnetTerminal::signalsSet(uint8_t value)
{
    signals_ = static_cast<uint8_t>((value & 0xF0u) | (signals_ & 0x0Fu));
}

uint8_t TelnetTerminal::signalsGet()
{
    // Nothing is queued yet, so there is always room: CTS stays set.
    signals_ |= kCts;
    return signals_;
}
