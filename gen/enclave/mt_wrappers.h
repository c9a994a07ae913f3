#pragma once
// The multi-threading wrappers of the secure-enclave components,
// IoT_Velmora_NMS::MT::Component__X: each mirrors its component's ports and
// connects the external ones by name (framework/kelvor/mt_component_wrapper.h).

#include "framework/kelvor/mt_component_wrapper.h"
#include "gen/enclave/component_ravik_se.h"
#include "gen/enclave/component_ravik_se_chassis_ctrl_regs.h"
#include "gen/enclave/component_ravik_se_interrupt_collator.h"
#include "gen/enclave/component_ravik_se_system_ctrl_regs.h"

namespace IoT_Velmora_NMS {
namespace MT {

using Component__Ravik_SE = ke::MTComponentWrapper<IoT_Velmora_NMS::Component__Ravik_SE>;
using Component__Ravik_SE_Chassis_CtrlRegs = ke::MTComponentWrapper<IoT_Velmora_NMS::Component__Ravik_SE_Chassis_CtrlRegs>;
using Component__Ravik_SE_Interrupt_Collator = ke::MTComponentWrapper<IoT_Velmora_NMS::Component__Ravik_SE_Interrupt_Collator>;
using Component__Ravik_SE_System_CtrlRegs = ke::MTComponentWrapper<IoT_Velmora_NMS::Component__Ravik_SE_System_CtrlRegs>;

} // namespace MT
} // namespace IoT_Velmora_NMS
