#pragma once
// The host network bridge, so far its ports "eth" (the link's frames) and
// "state" (the link-state items) from the ethernet controller, with no
// behaviour bound yet: the controller sees both unbound and sends into
// nothing. The link to the host's network comes with the bridge itself.

#include "components/network/hostbridge/virtual_ethernet.h"
#include "framework/component.h"
#include "framework/value_state_port64.h"

#include <string>

namespace ke {
class Params;
}

class HostBridge : public ke::Component {
public:
    HostBridge(const std::string& name, ke::SimulationContext* context, const ke::Params& params);
    ~HostBridge() override;

private:
    VirtualEthernet eth_;
    ke::ValueStatePort64 state_;
};
