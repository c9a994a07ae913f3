#pragma once
// The checkpoint of a memory-backed bus slave: "root" lists the regions
// that hold memory ("base", "size") in the slave's order; "data" carries
// their bytes, region after region, without header or padding. Memory is
// reached only through the owner's bus-slave control port.

#include "framework/checkpoint/base_checkpoint.h"

namespace pv {

class BusSlaveControl;

class PVBusSlaveMemoryCP : public cp::BaseCheckpoint {
public:
    // `owner` answers the component trace and the debug interface whose
    // target name becomes "component"; `control` is connected to the
    // slave's control port.
    PVBusSlaveMemoryCP(eslapi::CAInterface* owner, BusSlaveControl* control);
    ~PVBusSlaveMemoryCP() override;

protected:
    // Failures leave as std::runtime_error: "Couldn't open data stream",
    // "Couldn't write to data stream", "Couldn't read from data stream\n",
    // or the refusal of a stored region that does not lie in one page.
    void checkpoint(cp::StreamProvider* streams, int mode) override;

private:
    void saveRegions(cp::SerializationInterface* root, cp::StreamProvider* streams, int32_t data, uint32_t handle);
    void restoreRegions(cp::SerializationInterface* root, cp::StreamProvider* streams, int32_t data, uint64_t count);

    BusSlaveControl* control_;
};

} // namespace pv
