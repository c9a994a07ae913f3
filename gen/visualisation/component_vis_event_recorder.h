#pragma once
// The dashboard event recorder. Its ports, published by name; children, parameters and
// behaviour come with the component itself.

#include "framework/kelvor/kelvor_component.h"
#include "gen/ports/dashboard_ports.h"
#include "gen/ports/host_ports.h"
#include "gen/ports/signal_ports.h"
#include "gen/ports/timer_ports.h"

#include <array>

namespace ke {
class ComponentFactory;
}

namespace IoT_Velmora_NMS {

// A new factory on every call (null when it cannot be allocated); the caller
// releases it.
ke::ComponentFactory* VisEventRecorder_GetFactory();

class Component__VisEventRecorder : public KelvorComponent {
public:
    // Every port of the component, in member order; its MT wrapper mirrors
    // the same set.
    struct Ports {
        InstructionCount_03 ticks;
        VisEventRecorderProtocol_03 control;
        TimerCallback_03 playback_callback;
        TimerCallback_03 recording_callback;
        TimerControl_03 timer_control;
        ClockRateControl_03 clk_rate_control;
    };

    // The external ports in publication order, ended by an empty entry.
    static std::array<PortEntry, 3> externalPorts(Ports& ports)
    {
        return {{slavePort("ticks", ports.ticks),
                 slavePort("control", ports.control),
                 PortEntry()}};
    }

    Component__VisEventRecorder(const char* name, ke::SimulationContext* context, const ke::Params& params);
    ~Component__VisEventRecorder() override;

    Ports& getPorts() { return ports_; }

private:
    Ports ports_;
};

} // namespace IoT_Velmora_NMS
