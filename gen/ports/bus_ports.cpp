#include "gen/ports/bus_ports.h"

namespace IoT_Velmora_NMS {

VELMORA_PORT_CLASS_DEFINITION(PVBus, "Qor::pv.PVBus")
VELMORA_PORT_CLASS_DEFINITION(PVDevice, "Qor::pv.PVDevice")
VELMORA_PORT_CLASS_DEFINITION(PVBusSlaveControl, nullptr)
VELMORA_PORT_CLASS_DEFINITION(PVBusMapperControl, nullptr)

} // namespace IoT_Velmora_NMS
