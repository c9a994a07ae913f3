#pragma once
// Lists the published ports of a component with their protocol names,
// collapsing port arrays into one line each ("irq[5, 3-0]"). The ports are
// learnt the way any outside party would: through the component's
// "$extra_control_port", which answers only while ZM_ENABLE_PORT_DISCOVERY
// is set.

#include <ostream>

namespace ke {

class ComponentBase;

void dbgPrintPortsOn(ComponentBase& component, std::ostream& out);

} // namespace ke
