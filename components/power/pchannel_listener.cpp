#include "components/power/pchannel_listener.h"

namespace PChannelListener_Component {

namespace {
using K = pv::PortTableComponent::Kind;
} // namespace

const pv::PortTableComponent::PortRow PChannelListener::ports[] = {
    {"dev_pchannel_s", K::PeerPort, 0, nullptr, "Qor::ke.PChannel"},
    {nullptr, K::SignalInput, 0, nullptr, nullptr},
};

PChannelListener::PChannelListener(const std::string& name, ke::SimulationContext* context, const ke::Params&)
    : pv::PortTableComponent(name, context, ports)
{
}

} // namespace PChannelListener_Component
