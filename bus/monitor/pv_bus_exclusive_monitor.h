#pragma once
// The component that places the global exclusive monitor on a bus path:
// "pvbus_s" in, "pvbus_m" out at the same addresses, through a one-to-one
// mapper child that asks this component how to route each new channel.
// "excl_cleared" pulses (Set, then Clear) whenever a claim is cleared.

#include "bus/bus.h"
#include "bus/mapper/pv_bus_mapper_control.h"
#include "bus/monitor/exclusive_monitor.h"
#include "framework/component.h"
#include "framework/signal.h"

#include <string>

namespace ke {
class Params;
}

namespace pv {

class PVBusExclusiveMonitorTUVO;

class PVBusExclusiveMonitor : public ke::Component, public ExclusiveMonitor::ExternalInterface {
public:
    static constexpr uint32_t defaultMonitors = 8;
    // Larger tables are refused: each monitor carries five debugger
    // registers, some 32 KiB of descriptions, so that 65536 monitors took
    // 2 GiB and seconds to make. The factory lists this as the maximum.
    static constexpr uint32_t mostMonitors = 1024;

    PVBusExclusiveMonitor(const std::string& name, ke::SimulationContext* context, const ke::Params& params);
    ~PVBusExclusiveMonitor() override;

    void monitorCleared(uint32_t masterId, uint64_t address, uint32_t log2GranuleSize, bool nonSecure,
                        bool nse) override;
    void monitorClearedElsewhere(uint32_t masterId, uint64_t address, uint32_t log2GranuleSize, bool nonSecure,
                                 bool nse) override;

    // The settings as read from the parameters.
    static ExclusiveMonitor::Config configFrom(const ke::Params& params, bool& enabled);

    ExclusiveMonitor& core() { return core_; }
    // The settings the monitor runs with.
    const ExclusiveMonitor::Config& config() const { return config_; }
    PVBusExclusiveMonitorTUVO* debugObject() const { return debug_; }
    bool enabled() const { return enabled_; }

    PVBusMapperControl control;
    Bus pvbus_s;
    Bus pvbus_m;
    ke::Signal excl_cleared;

private:
    unsigned remap(RemapRequest& request);
    void reset(int level);
    void pulse();

    ExclusiveMonitor::Config config_;
    ExclusiveMonitor core_;
    PVBusExclusiveMonitorTUVO* debug_ = nullptr;
    bool enabled_ = true;
};

} // namespace pv
