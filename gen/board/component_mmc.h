#pragma once
// The MMC card. Its ports, published by name; children, parameters and
// behaviour come with the component itself.

#include "framework/kelvor/kelvor_component.h"
#include "gen/ports/device_ports.h"
#include "gen/ports/signal_ports.h"
#include "gen/ports/timer_ports.h"

#include <array>

namespace ke {
class ComponentFactory;
}

namespace IoT_Velmora_NMS {

// A new factory on every call (null when it cannot be allocated); the caller
// releases it.
ke::ComponentFactory* MMC_GetFactory();

class Component__MMC : public KelvorComponent {
public:
    // Every port of the component, in member order; its MT wrapper mirrors
    // the same set.
    struct Ports {
        MMC_Protocol_03 mmc;
        StateSignal_03 card_present;
        ClockSignal_03 clk_in;
        TimerCallback_03 timer_callback;
    };

    // The external ports in publication order, ended by an empty entry.
    static std::array<PortEntry, 4> externalPorts(Ports& ports)
    {
        return {{slavePort("mmc", ports.mmc),
                 masterPort("card_present", ports.card_present),
                 slavePort("clk_in", ports.clk_in),
                 PortEntry()}};
    }

    Component__MMC(const char* name, ke::SimulationContext* context, const ke::Params& params);
    ~Component__MMC() override;

    Ports& getPorts() { return ports_; }

private:
    Ports ports_;
};

} // namespace IoT_Velmora_NMS
