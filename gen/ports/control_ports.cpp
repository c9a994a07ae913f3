#include "gen/ports/control_ports.h"

namespace IoT_Velmora_NMS {

VELMORA_PORT_CLASS_DEFINITION(Builtin__ControlProtocol, "Qor::Builtin.ControlProtocol")
VELMORA_PORT_CLASS_DEFINITION(Builtin__AddressablePortProtocol, "Qor::Builtin.AddressablePortProtocol")

} // namespace IoT_Velmora_NMS
