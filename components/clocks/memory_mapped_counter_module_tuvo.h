#pragma once
// The debug view of the system counter: the registers of both frames in the
// groups "CNTControlBase" and "CNTReadBase" (reads take no snapshot; writes
// of the control group are the frame's register writes), its parameters,
// and the interface registry where its checkpoint record is found.

#include "framework/debug/tuvo_interface.h"

class MemoryMappedCounterModule;

class MemoryMappedCounterModuleTUVO : public zv::TUVOInterface {
public:
    MemoryMappedCounterModuleTUVO(MemoryMappedCounterModule* counter, ke::SimulationContext* context);

    // A register write of the control group: 0 when it took effect, 1 otherwise.
    int writeRegister(uint32_t offset, const void* value, bool doSideEffects) override;

private:
    int readControl(uint32_t offset, void* value, bool doSideEffects);
    int readReadFrame(uint32_t offset, void* value, bool doSideEffects);

    MemoryMappedCounterModule* counter_;
};
