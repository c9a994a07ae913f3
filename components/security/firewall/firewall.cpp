#include "components/security/firewall/firewall.h"

namespace {
using K = pv::PortTableComponent::Kind;
} // namespace

const pv::PortTableComponent::PortRow Firewall::ports[] = {
    {"pvbus_component_s", K::BusThrough, 32, "pvbus_component_m", nullptr},
    {"pvbus_component_m", K::BusMaster, 32, nullptr, nullptr},
    {"pvbus_program_iface", K::BusSlave, 0, nullptr, nullptr},
    {"irq_signal", K::SignalOutput, 0, nullptr, nullptr},
    {"irq_signal_tamper", K::SignalOutput, 0, nullptr, nullptr},
    {"reset_signal", K::SignalInput, 0, nullptr, nullptr},
    {"lockdown", K::SignalInput, 0, nullptr, nullptr},
    {nullptr, K::SignalInput, 0, nullptr, nullptr},
};

Firewall::Firewall(const std::string& name, ke::SimulationContext* context, const ke::Params&)
    : pv::PortTableComponent(name, context, ports)
{
}
