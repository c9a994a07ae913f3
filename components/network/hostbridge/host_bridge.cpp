/*
 * Publishes two peer ports, "eth" and "state", and binds no handler to either of them.
 */
#include "components/network/hostbridge/host_bridge.h"

HostBridge::HostBridge(const std::string& name, ke::SimulationContext* context, const ke::Params&)
    : ke::Component(name, context)
{
    publishPeerPort("eth", &eth_);
    publishPeerPort("state", &state_);
}

HostBridge::~HostBridge() = default;
