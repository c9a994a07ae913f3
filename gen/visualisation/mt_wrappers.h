#pragma once
// The multi-threading wrappers of the dashboard components,
// IoT_Velmora_NMS::MT::Component__X: each mirrors its component's ports and
// connects the external ones by name (framework/kelvor/mt_component_wrapper.h).

#include "framework/kelvor/mt_component_wrapper.h"
#include "gen/visualisation/component_vis_event_recorder.h"
#include "gen/visualisation/component_visualisation_sdl2.h"

namespace IoT_Velmora_NMS {
namespace MT {

using Component__VisEventRecorder = ke::MTComponentWrapper<IoT_Velmora_NMS::Component__VisEventRecorder>;
using Component__Visualisation_sdl2 = ke::MTComponentWrapper<IoT_Velmora_NMS::Component__Visualisation_sdl2>;

} // namespace MT
} // namespace IoT_Velmora_NMS
