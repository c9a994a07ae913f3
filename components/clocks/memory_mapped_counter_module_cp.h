#pragma once
// The checkpoint record of the system counter: its registers, its count
// and the simulated-time timers with their callback points, in the stream
// "root".

#include "components/clocks/memory_mapped_counter_module.h"
#include "framework/checkpoint/base_checkpoint.h"

class MemoryMappedCounterModule::MemoryMappedCounterModuleCP : public cp::BaseCheckpoint {
public:
    // `owner` is the counter's debug view as "eslapi.CAInterface".
    MemoryMappedCounterModuleCP(MemoryMappedCounterModule* counter, eslapi::CAInterface* owner);

protected:
    void checkpoint(cp::StreamProvider* streams, int mode) override;

private:
    MemoryMappedCounterModule* counter_;
};
