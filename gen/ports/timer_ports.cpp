/*
 * Expands the tables of timer_ports.h into constructors and forwarding operations; the null names
 * make each constructor skip trySetProtocolName.
 */
#include "gen/ports/timer_ports.h"

namespace IoT_Velmora_NMS {

VELMORA_PORT_CLASS_DEFINITION(TimerCallback, nullptr)
VELMORA_PORT_CLASS_DEFINITION(TimerCallback64, nullptr)
VELMORA_PORT_CLASS_DEFINITION(TimerControl, nullptr)
VELMORA_PORT_CLASS_DEFINITION(TimerControl64, nullptr)
VELMORA_PORT_CLASS_DEFINITION(SchedulerThreadControl, nullptr)
VELMORA_PORT_CLASS_DEFINITION(SchedulerThreadEventControl, nullptr)

} // namespace IoT_Velmora_NMS
