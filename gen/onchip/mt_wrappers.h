#pragma once
// The multi-threading wrappers of the on-chip peripheral components,
// IoT_Velmora_NMS::MT::Component__X: each mirrors its component's ports and
// connects the external ones by name (framework/kelvor/mt_component_wrapper.h).

#include "framework/kelvor/mt_component_wrapper.h"
#include "gen/onchip/component_brask_rtc.h"
#include "gen/onchip/component_dummy_peripheral.h"
#include "gen/onchip/component_labeller.h"
#include "gen/onchip/component_ravik_ioregs.h"
#include "gen/onchip/component_ravik_sccregs.h"
#include "gen/onchip/component_ravik_soc.h"
#include "gen/onchip/component_zic_adaptor.h"

namespace IoT_Velmora_NMS {
namespace MT {

using Component__Ravik_SoC = ke::MTComponentWrapper<IoT_Velmora_NMS::Component__Ravik_SoC>;
using Component__Ravik_IORegs = ke::MTComponentWrapper<IoT_Velmora_NMS::Component__Ravik_IORegs>;
using Component__Ravik_SCCRegs = ke::MTComponentWrapper<IoT_Velmora_NMS::Component__Ravik_SCCRegs>;
using Component__DummyPeripheral = ke::MTComponentWrapper<IoT_Velmora_NMS::Component__DummyPeripheral>;
using Component__Zic_adaptor = ke::MTComponentWrapper<IoT_Velmora_NMS::Component__Zic_adaptor>;
using Component__Labeller = ke::MTComponentWrapper<IoT_Velmora_NMS::Component__Labeller>;
using Component__Brask_RTC = ke::MTComponentWrapper<IoT_Velmora_NMS::Component__Brask_RTC>;

} // namespace MT
} // namespace IoT_Velmora_NMS
