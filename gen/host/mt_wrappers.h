#pragma once
// The multi-threading wrappers of the host subsystem components,
// IoT_Velmora_NMS::MT::Component__X: each mirrors its component's ports and
// connects the external ones by name (framework/kelvor/mt_component_wrapper.h).

#include "framework/kelvor/mt_component_wrapper.h"
#include "gen/host/component_ravik_boot_instruction_regs.h"
#include "gen/host/component_ravik_host.h"
#include "gen/host/component_ravik_host_system_ctrl_regs.h"
#include "gen/host/component_ravik_host_system_id.h"

namespace IoT_Velmora_NMS {
namespace MT {

using Component__Ravik_Host = ke::MTComponentWrapper<IoT_Velmora_NMS::Component__Ravik_Host>;
using Component__Ravik_Host_System_CtrlRegs = ke::MTComponentWrapper<IoT_Velmora_NMS::Component__Ravik_Host_System_CtrlRegs>;
using Component__Ravik_Boot_InstructionRegs = ke::MTComponentWrapper<IoT_Velmora_NMS::Component__Ravik_Boot_InstructionRegs>;
using Component__Ravik_Host_System_Id = ke::MTComponentWrapper<IoT_Velmora_NMS::Component__Ravik_Host_System_Id>;

} // namespace MT
} // namespace IoT_Velmora_NMS
