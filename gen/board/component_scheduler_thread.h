#pragma once
// The component that runs a function on a scheduler thread. Its ports, published by name; children, parameters and
// behaviour come with the component itself.

#include "framework/kelvor/kelvor_component.h"
#include "gen/ports/signal_ports.h"
#include "gen/ports/timer_ports.h"

#include <array>

namespace ke {
class ComponentFactory;
}

namespace IoT_Velmora_NMS {

// A new factory on every call (null when it cannot be allocated); the caller
// releases it.
ke::ComponentFactory* SchedulerThread_GetFactory();

class Component__SchedulerThread : public KelvorComponent {
public:
    // Every port of the component, in member order; its MT wrapper mirrors
    // the same set.
    struct Ports {
        ClockSignal_03 clk_in;
        SchedulerThreadControl_03 control;
    };

    // The external ports in publication order, ended by an empty entry.
    static std::array<PortEntry, 3> externalPorts(Ports& ports)
    {
        return {{slavePort("clk_in", ports.clk_in),
                 slavePort("control", ports.control),
                 PortEntry()}};
    }

    Component__SchedulerThread(const char* name, ke::SimulationContext* context, const ke::Params& params);
    ~Component__SchedulerThread() override;

    Ports& getPorts() { return ports_; }

private:
    Ports ports_;
};

} // namespace IoT_Velmora_NMS
