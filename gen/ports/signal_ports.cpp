/*
 * Defines the signal and clock port classes; only Signal and StateSignal set a protocol name.
 */
#include "gen/ports/signal_ports.h"

namespace IoT_Velmora_NMS {

VELMORA_PORT_CLASS_DEFINITION(Signal, "Qor::ke.Signal")
VELMORA_PORT_CLASS_DEFINITION(StateSignal, "Qor::ke.StateSignal")
VELMORA_PORT_CLASS_DEFINITION(ClockSignal, nullptr)
VELMORA_PORT_CLASS_DEFINITION(ClockRateControl, nullptr)

} // namespace IoT_Velmora_NMS
