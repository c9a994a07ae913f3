#pragma once
// The host bridge: the slave end of the virtual ethernet link. Frames from
// the controller ("eth" sendToSlave) go to a host back end chosen from the
// parameters (the user-mode network, else the TAP adapter named by
// "interfaceName", else none); frames from the host leave through
// sendToMaster. "state" answers the link-state items.

#include <cstdint>
#include <memory>
#include <string>

#include "components/network/hostbridge/host_bridge_component_tuvo.h"
#include "components/network/hostbridge/virtual_ethernet.h"
#include "framework/component.h"
#include "framework/value_state_port64.h"

namespace ke {
class Params;
}

class VEPBackend;

class HostBridgeComponent : public ke::Component {
public:
    // `debugOwner`, when given, holds the debug view in its map under the
    // suffix "hostbridge".
    HostBridgeComponent(const std::string& name, ke::SimulationContext* context, const ke::Params& params,
                        ke::Component* debugOwner = nullptr);
    ~HostBridgeComponent() override;

    // Whether a back end exists; without one asked for, warns once.
    bool backendReady();
    // The hierarchical name without everything up to its first ".".
    std::string shortName() const;
    // "<short name>: " and the text on the warning stream.
    void warn(const std::string& text);

    bool userNetworking() const { return userNetworking_; }
    VEPBackend* backend() const { return backend_.get(); }
    // The text the debug view's "actualUserNetPorts" shows, before cutting.
    std::string actualPortsText() const;

private:
    void sendToSlave(EthernetFrame* frame);
    uint64_t getValue();
    void setValue(uint64_t value);
    void configure(const ke::Params& params);
    void init();
    void terminate();

    int32_t selectedStateItem_ = 0;
    HostBridgeComponentTUVO debugView_;
    VirtualEthernet eth_;
    ke::ValueStatePort64 state_;
    bool userNetworking_ = false;
    std::string interfaceName_;
    std::unique_ptr<VEPBackend> backend_;
    ke::Component* debugOwner_ = nullptr;
    bool warnedNoDevice_ = false;
};
