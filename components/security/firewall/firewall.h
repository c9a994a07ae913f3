#pragma once
// The firewall with the ports its parents wire (32 components). So far every firewall
// component lets every access through unchanged (slave k to master k),
// the programming interface reads 0 and the interrupts stay quiet; the
// checks come with its own issue.

#include <string>

#include "bus/port_table_component.h"

namespace ke {
class Params;
class SimulationContext;
} // namespace ke

class Firewall : public pv::PortTableComponent {
public:
    Firewall(const std::string& name, ke::SimulationContext* context, const ke::Params& params);

    static const PortRow ports[];
};
