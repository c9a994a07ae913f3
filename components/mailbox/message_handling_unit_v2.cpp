/*
 * Declares the unit's ports as a table and hands it, with the name and context, to the port table
 * base class.
 */
#include "components/mailbox/message_handling_unit_v2.h"

namespace {
using K = pv::PortTableComponent::Kind;
} // namespace

// The row with a null name ends the table; it has to stay last, since the array is passed on
// without a length.
const pv::PortTableComponent::PortRow MessageHandlingUnitV2::ports[] = {
    {"pvbus_s_snd", K::BusSlave, 0, nullptr, nullptr},
    {"pvbus_s_rec", K::BusSlave, 0, nullptr, nullptr},
    {"reset_snd", K::SignalInput, 0, nullptr, nullptr},
    {"reset_rec", K::SignalInput, 0, nullptr, nullptr},
    {"mailo_combined_irq", K::SignalOutput, 0, nullptr, nullptr},
    {"snd_combined_irq", K::SignalOutput, 0, nullptr, nullptr},
    {"int_access_r2nr", K::SignalOutput, 0, nullptr, nullptr},
    {"int_access_nr2r", K::SignalOutput, 0, nullptr, nullptr},
    {"wakerequest", K::SignalOutput, 0, nullptr, nullptr},
    {"qchannel_mailo_pwr", K::PeerPort, 0, nullptr, "Qor::ke.PChannel"},
    {"mailo_irq", K::SignalOutput, 0, nullptr, nullptr},
    {"mailo_snd_irq", K::SignalOutput, 0, nullptr, nullptr},
    {nullptr, K::SignalInput, 0, nullptr, nullptr},
};

// The parameters are accepted but not read, so they change nothing in this class.
MessageHandlingUnitV2::MessageHandlingUnitV2(const std::string& name, ke::SimulationContext* context, const ke::Params&)
    : pv::PortTableComponent(name, context, ports)
{
}
