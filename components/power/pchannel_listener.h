#pragma once
// The P-channel listener with the one port the power policy units reach.
// Tracing the transitions comes with its own issue.

#include <string>

#include "bus/port_table_component.h"

namespace ke {
class Params;
class SimulationContext;
} // namespace ke

namespace PChannelListener_Component {

class PChannelListener : public pv::PortTableComponent {
public:
    PChannelListener(const std::string& name, ke::SimulationContext* context, const ke::Params& params);

    static const PortRow ports[];
};

} // namespace PChannelListener_Component
