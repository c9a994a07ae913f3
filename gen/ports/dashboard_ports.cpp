#include "gen/ports/dashboard_ports.h"

namespace IoT_Velmora_NMS {

VELMORA_PORT_CLASS_DEFINITION(GUIPollCallback, nullptr)
VELMORA_PORT_CLASS_DEFINITION(LCDLayoutInfo, nullptr)
VELMORA_PORT_CLASS_DEFINITION(LCD, nullptr)
VELMORA_PORT_CLASS_DEFINITION(MouseStatus, nullptr)
VELMORA_PORT_CLASS_DEFINITION(VisEventRecorderProtocol, nullptr)

} // namespace IoT_Velmora_NMS
