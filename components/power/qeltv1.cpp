#include "components/power/qeltv1.h"

namespace {
using K = pv::PortTableComponent::Kind;
} // namespace

const pv::PortTableComponent::PortRow Qeltv1::ports[] = {
    {"pvbus_s", K::BusSlave, 0, nullptr, nullptr},
    {"irq", K::SignalOutput, 0, nullptr, nullptr},
    {"devpactive", K::PeerPort, 0, nullptr, "Qor::ke.PChannel"},
    {"reset_in", K::SignalInput, 0, nullptr, nullptr},
    {"dev_clk_en_out", K::SignalOutput, 0, nullptr, nullptr},
    {"dev_emu_clk_en_out", K::SignalOutput, 0, nullptr, nullptr},
    {"dev_poresetn_out", K::SignalOutput, 0, nullptr, nullptr},
    {"dev_ret_resetn_out", K::SignalOutput, 0, nullptr, nullptr},
    {"dev_warm_resetn_out", K::SignalOutput, 0, nullptr, nullptr},
    {"dev_isolaten_out", K::SignalOutput, 0, nullptr, nullptr},
    {"dev_emu_isolaten_out", K::SignalOutput, 0, nullptr, nullptr},
    {nullptr, K::SignalInput, 0, nullptr, nullptr},
};

Qeltv1::Qeltv1(const std::string& name, ke::SimulationContext* context, const ke::Params&)
    : pv::PortTableComponent(name, context, ports)
{
}
