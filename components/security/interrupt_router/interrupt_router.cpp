#include "components/security/interrupt_router/interrupt_router.h"

namespace {
using K = pv::PortTableComponent::Kind;
} // namespace

const pv::PortTableComponent::PortRow Interrupt_Router::ports[] = {
    {"pvbus_s", K::BusSlave, 0, nullptr, nullptr},
    {"shared_interrupt", K::SignalInput, 96, nullptr, nullptr},
    {"out_interrupts0", K::SignalOutput, 64, nullptr, nullptr},
    {"out_interrupts1", K::SignalOutput, 64, nullptr, nullptr},
    {"out_interrupts2", K::SignalOutput, 64, nullptr, nullptr},
    {"tamper_interrupt", K::SignalOutput, 0, nullptr, nullptr},
    {"reset_signal", K::SignalInput, 0, nullptr, nullptr},
    {"lockdown", K::SignalInput, 0, nullptr, nullptr},
    {nullptr, K::SignalInput, 0, nullptr, nullptr},
};

Interrupt_Router::Interrupt_Router(const std::string& name, ke::SimulationContext* context, const ke::Params&)
    : pv::PortTableComponent(name, context, ports)
{
}
