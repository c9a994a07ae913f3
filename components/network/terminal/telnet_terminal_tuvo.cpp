#include "components/network/terminal/telnet_terminal_tuvo.h"

#include "components/network/terminal/telnet_terminal.h"
#include "framework/debug/product_version.h"

TelnetTerminal_TUVO::TelnetTerminal_TUVO(TelnetTerminal& terminal, ke::SimulationContext* context)
    : zv::TUVOInterface(terminal.getName(), context), terminal_(terminal)
{
    eslapi::TUVOTargetFeatures_t::copyText(targetFeatures.targetName, "TelnetTerminal");
    eslapi::TUVOTargetFeatures_t::copyText(targetFeatures.targetVersion, ke::productVersionText());
    beginRegisterGroup("Default", ReadDelegate(), WriteDelegate(), 0);
    addRegister("Port", kPortTag, 16, "Telnet TCP Port Number", 0, 1, 0, -1);
}

TelnetTerminal_TUVO::~TelnetTerminal_TUVO() = default;

int TelnetTerminal_TUVO::readRegister(uint32_t, void* value, bool)
{
    uint16_t port = terminal_.port();
    uint8_t* bytes = static_cast<uint8_t*>(value);
    bytes[0] = static_cast<uint8_t>(port & 0xFF);
    bytes[1] = static_cast<uint8_t>(port >> 8);
    return 0;
}

int TelnetTerminal_TUVO::writeRegister(uint32_t, const void*, bool) { return 5; }
