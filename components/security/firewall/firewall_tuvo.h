#pragma once
// The firewall's debug adaptor: its debug interface and the component
// trace through which its trace sources are offered.

#include <string>

#include "framework/debug/tuvo_interface.h"

namespace Firewall_ns {

class Firewall;

class Firewall_TUVO : public zv::TUVOInterface {
public:
    Firewall_TUVO(Firewall& firewall, const std::string& name, ke::SimulationContext* context);
    ~Firewall_TUVO() override;

private:
    Firewall& firewall_;
};

} // namespace Firewall_ns
