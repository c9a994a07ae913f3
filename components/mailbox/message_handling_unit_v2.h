#pragma once
// The message handling unit with the ports its parents wire. So far its
// frames read 0 and ignore writes and its interrupts stay quiet; the
// unit's own issue gives it its channels.

#include <string>

#include "bus/port_table_component.h"

namespace ke {
class Params;
class SimulationContext;
} // namespace ke

class MessageHandlingUnitV2 : public pv::PortTableComponent {
public:
    MessageHandlingUnitV2(const std::string& name, ke::SimulationContext* context, const ke::Params& params);

    static const PortRow ports[];
};
