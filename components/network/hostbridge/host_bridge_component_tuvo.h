#pragma once
// The host bridge as a debugger sees it: one text register,
// "actualUserNetPorts", the port forwards the user-mode network bound.

#include "framework/debug/tuvo_interface.h"

class HostBridgeComponent;

class HostBridgeComponentTUVO : public zv::TUVOInterface {
public:
    HostBridgeComponentTUVO(HostBridgeComponent& component, ke::SimulationContext* context);
    ~HostBridgeComponentTUVO() override;

    // Declares the register group "Default" and its one register.
    void declareRegisters();
    // The text, at most 255 characters and a terminating zero.
    int readString(uint32_t tag, void* value, bool doSideEffects);

private:
    HostBridgeComponent& component_;
};
