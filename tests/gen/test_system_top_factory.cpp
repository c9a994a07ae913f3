// The test program's top-level system: the export layer's program built
// around the test system instead of the platform.
#include "gen/system/iot_velmora_get_factory.h"
#include "test_system.h"

namespace IoT_Velmora_NMS {

ke::ComponentFactory* IoT_Velmora_GetFactory()
{
    return testsystem::top_factory();
}

} // namespace IoT_Velmora_NMS
