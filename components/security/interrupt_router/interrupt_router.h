#pragma once
// The interrupt router with the ports its parents wire: inputs keep their
// level, the outputs stay quiet and its frame reads 0. Routing comes with
// its own issue.

#include <string>

#include "bus/port_table_component.h"

namespace ke {
class Params;
class SimulationContext;
} // namespace ke

class Interrupt_Router : public pv::PortTableComponent {
public:
    Interrupt_Router(const std::string& name, ke::SimulationContext* context, const ke::Params& params);

    static const PortRow ports[];
};
