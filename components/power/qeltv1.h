#pragma once
// The power policy unit with the ports its parents wire: its register frame
// reads 0 and ignores writes, its outputs stay quiet. Its own issue adds
// the power modes.

#include <string>

#include "bus/port_table_component.h"

namespace ke {
class Params;
class SimulationContext;
} // namespace ke

class Qeltv1 : public pv::PortTableComponent {
public:
    Qeltv1(const std::string& name, ke::SimulationContext* context, const ke::Params& params);

    static const PortRow ports[];
};
