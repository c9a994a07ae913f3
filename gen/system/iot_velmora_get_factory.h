#pragma once

namespace ke {
class ComponentFactory;
}

namespace IoT_Velmora_NMS {

// The factory of the top-level system IoT_Velmora: a new factory on every
// call, which the caller releases. Exported by the executable.
ke::ComponentFactory* IoT_Velmora_GetFactory();

} // namespace IoT_Velmora_NMS
