#pragma once
// The exclusive monitor component's debug object: one register group per
// monitor ("GLOBAL_MONITOR_<n>"), five registers each, numbered 5n to
// 5n + 4 (the register's tag). Reads come from the monitor's debug view;
// writes are accepted and change nothing.

#include "bus/monitor/exclusive_monitor.h"
#include "framework/debug/tuvo_interface.h"

#include <cstdint>
#include <string>

namespace pv {

class PVBusExclusiveMonitorTUVO : public zv::TUVOInterface {
public:
    // The register of a group, by its position (tag modulo 5).
    enum Register : uint32_t { MasterId = 0, State = 1, Address = 2, SecureState = 3, Extent = 4 };
    static constexpr uint32_t registersPerMonitor = 5;

    PVBusExclusiveMonitorTUVO(const std::string& name, ke::SimulationContext* context, uint32_t monitors,
                              uint64_t extent);
    ~PVBusExclusiveMonitorTUVO() override;

    void setDebugInterface(ExclusiveMonitor::DebugInterface* view) { view_ = view; }
    // Reachable as "CheckpointInterface0" (revision 0).
    void registerCheckpointInterface(eslapi::CAInterface* checkpoint);

    int readRegister(uint32_t tag, void* value, bool doSideEffects) override;
    int writeRegister(uint32_t tag, const void* value, bool doSideEffects) override;

private:
    uint32_t monitors_;
    uint64_t extent_;
    ExclusiveMonitor::DebugInterface* view_ = nullptr;
};

} // namespace pv
