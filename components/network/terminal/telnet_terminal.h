#pragma once
// The terminal placed next to each UART: a raw terminal with its
// parameters, the telnet handler, a debug view of its port and, at the
// first serial traffic, one launch of a terminal client connected to it.

#include <memory>
#include <sys/types.h>

#include <string>
#include <vector>

#include "components/network/terminal/raw_terminal.h"

namespace ke {
class Params;
class SimulationContext;
}

class TelnetIO;
class TelnetTerminal_TUVO;

class TelnetTerminal : public RawTerminal {
public:
    TelnetTerminal(const std::string& name, ke::SimulationContext* context, const ke::Params& params);
    ~TelnetTerminal() override;

    void dataTransmit(uint16_t value) override;
    uint16_t dataReceive() override;

    // Once, whatever the outcome; nothing when a client is connected
    // already or start_telnet is false.
    void launchTerminalClient();
    // The client's argument vector for the bound port.
    std::vector<std::string> clientCommand() const;
    // The process started by the launch, or 0.
    pid_t launchedProcess() const { return child_; }
    // Collects the client once it ended, never waiting; answers whether
    // no client process is left.
    bool reapClient();

private:
    std::unique_ptr<TelnetIO> telnetIO_;
    std::unique_ptr<TelnetTerminal_TUVO> debugView_;
    bool telnetMode_ = true;
    std::string terminalCommand_;
    bool launched_ = false;
    bool startTelnet_ = true;
    pid_t child_ = 0;
    uint32_t sinceReap_ = 0;
};
