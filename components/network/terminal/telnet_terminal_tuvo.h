#pragma once
// The telnet terminal as a debugger sees it: its bound port, read only.

#include "framework/debug/tuvo_interface.h"

class TelnetTerminal;

class TelnetTerminal_TUVO : public zv::TUVOInterface {
public:
    static constexpr uint32_t kPortTag = 0;

    TelnetTerminal_TUVO(TelnetTerminal& terminal, ke::SimulationContext* context);
    ~TelnetTerminal_TUVO() override;

    int readRegister(uint32_t tag, void* value, bool doSideEffects) override;
    int writeRegister(uint32_t tag, const void* value, bool doSideEffects) override;

private:
    TelnetTerminal& terminal_;
};
