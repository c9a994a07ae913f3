#pragma once
// The host network bridge, so far its ports "eth" and "state" from the
// ethernet controller, which carry no behaviour yet. The link to the
// host's network comes with the bridge itself.

#include "framework/component.h"
#include "framework/port.h"

#include <string>

namespace ke {
class Params;
}

class HostBridge : public ke::Component {
public:
    HostBridge(const std::string& name, ke::SimulationContext* context, const ke::Params& params);
    ~HostBridge() override;

private:
    ke::Port eth_;
    ke::Port state_;
};
