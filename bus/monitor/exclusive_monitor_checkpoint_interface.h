#pragma once
// The checkpoint of the monitor table: one stream "root" holding the
// object "impl" (next_evict_id and one element per monitor). A checkpoint
// of another table size restores as many monitors as both have.

#include "bus/monitor/exclusive_monitor.h"
#include "framework/checkpoint/base_checkpoint.h"

namespace pv {

class ExclusiveMonitorCheckpointInterface : public cp::BaseCheckpoint {
public:
    // `debugObject` is the component's debug object the checkpoint reports on.
    ExclusiveMonitorCheckpointInterface(ExclusiveMonitor::Impl* impl, eslapi::CAInterface* debugObject);
    ~ExclusiveMonitorCheckpointInterface() override;

protected:
    void checkpoint(cp::StreamProvider* streams, int mode) override;

private:
    ExclusiveMonitor::Impl* impl_;
};

} // namespace pv
