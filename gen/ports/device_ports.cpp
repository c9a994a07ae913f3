#include "gen/ports/device_ports.h"

namespace IoT_Velmora_NMS {

VELMORA_PORT_CLASS_DEFINITION(FlashLoaderPort, nullptr)
VELMORA_PORT_CLASS_DEFINITION(KeyboardStatus, nullptr)
VELMORA_PORT_CLASS_DEFINITION(PS2Data, nullptr)
VELMORA_PORT_CLASS_DEFINITION(MMC_Protocol, nullptr)

} // namespace IoT_Velmora_NMS
