#pragma once
// The event on which a scheduler thread waits. Its ports, published by name; children, parameters and
// behaviour come with the component itself.

#include "framework/kelvor/kelvor_component.h"
#include "gen/ports/timer_ports.h"

#include <array>

namespace ke {
class ComponentFactory;
}

namespace IoT_Velmora_NMS {

// A new factory on every call (null when it cannot be allocated); the caller
// releases it.
ke::ComponentFactory* SchedulerThreadEvent_GetFactory();

class Component__SchedulerThreadEvent : public KelvorComponent {
public:
    // Every port of the component, in member order; its MT wrapper mirrors
    // the same set.
    struct Ports {
        SchedulerThreadEventControl_03 control;
    };

    // The external ports in publication order, ended by an empty entry.
    static std::array<PortEntry, 2> externalPorts(Ports& ports)
    {
        return {{slavePort("control", ports.control),
                 PortEntry()}};
    }

    Component__SchedulerThreadEvent(const char* name, ke::SimulationContext* context, const ke::Params& params);
    ~Component__SchedulerThreadEvent() override;

    Ports& getPorts() { return ports_; }

private:
    Ports ports_;
};

} // namespace IoT_Velmora_NMS
