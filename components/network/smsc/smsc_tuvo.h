#pragma once
// The controller's registers as a debugger sees them, in four groups that
// follow the banks. Reads go through the register core's readAbsolute
// (DATA shows the last data byte; the pointer never moves); writes through
// writeAbsolute at the register's index and width. Nothing is read or
// written while the controller is not enabled.

#include "framework/debug/tuvo_interface.h"

class SMSC;

class SMSC_TUVO : public zv::TUVOInterface {
public:
    SMSC_TUVO(SMSC& component, ke::SimulationContext* context);
    ~SMSC_TUVO() override;

    int readRegister(uint32_t tag, void* value, bool doSideEffects) override;
    int writeRegister(uint32_t tag, const void* value, bool doSideEffects) override;

private:
    SMSC& component_;
};
