#pragma once
// The factory of the firewall ("Firewall"): one instance-information entry with its
// parameters. instantiate makes a Firewall_ns::Firewall.

#include <string>

#include "framework/zv_component_factory.h"

namespace ke {
class StaticDescription;
}

class FirewallFactory : public ke::ZVComponentFactory {
public:
    // A new factory holding one reference, its entry appended.
    static ke::ComponentFactory* create();

    ke::ComponentBase* instantiate(const std::string& name, ke::SimulationContext* context,
                                   const ke::Params& params) override;

    static const ke::StaticDescription& description();

private:
    FirewallFactory();
};
