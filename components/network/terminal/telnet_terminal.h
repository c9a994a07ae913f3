#pragma once
// The terminal a UART talks to through its "serial" port. So far without
// its network side: it takes every character, has none to give, reports
// CTS, DSR and DCD and keeps the lines the UART sets. The behaviours answer
// from "init" on.

#include <cstdint>
#include <string>

#include "components/network/terminal/serial_data.h"
#include "framework/component.h"

namespace ke {
class Params;
}

class TelnetTerminal : public ke::Component {
public:
    static constexpr uint16_t kNoCharacter = 0x1000;
    static constexpr uint8_t kCts = 1u << 1;
    static constexpr uint8_t kDsr = 1u << 2;
    static constexpr uint8_t kDcd = 1u << 3;

    TelnetTerminal(const std::string& name, ke::SimulationContext* context, const ke::Params& params);

    SerialData serial;

    // The characters taken so far.
    uint64_t getCharactersTaken() const { return taken_; }

    virtual void dataTransmit(uint16_t value);
    virtual uint16_t dataReceive();
    void signalsSet(uint8_t value);
    uint8_t signalsGet();

private:
    void init();

    uint8_t signals_ = 0;
    uint64_t taken_ = 0;
};
