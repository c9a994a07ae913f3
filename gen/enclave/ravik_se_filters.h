#pragma once
// The secure enclave's filters over its children's parameters, one table
// each, named after the child, its type and the enclave, in the enclave's
// filter order. Fixed (bit 31) and bound (bit 30) rows hide the parameter;
// the processor's VTOR row re-describes it.

#include "framework/table_parameter_filter.h"

namespace IoT_Velmora_NMS {

extern const ke::FilterRow ParameterFilter_cpu_of_QorPravisS0PlusCT_to_Ravik_SE[];
extern const ke::FilterRow ParameterFilter_cpu_labeller_of_Labeller_to_Ravik_SE[];
extern const ke::FilterRow ParameterFilter_clk32Mhz_of_ClockDivider_to_Ravik_SE[];
extern const ke::FilterRow ParameterFilter_clk25khz_of_ClockDivider_to_Ravik_SE[];
extern const ke::FilterRow ParameterFilter_SysCtrlRegs_of_Ravik_SE_System_CtrlRegs_to_Ravik_SE[];
extern const ke::FilterRow ParameterFilter_ChassisCtrlRegs_of_Ravik_SE_Chassis_CtrlRegs_to_Ravik_SE[];
extern const ke::FilterRow ParameterFilter_uart0_of_Tavel_Uart_to_Ravik_SE[];
extern const ke::FilterRow ParameterFilter_trustedBootROM_of_IntelStrataFlashJ3_to_Ravik_SE[];
extern const ke::FilterRow ParameterFilter_trustedSRAM_of_RAMDevice_to_Ravik_SE[];
extern const ke::FilterRow ParameterFilter_clockWatcher_of_FrequencyProbe_to_Ravik_SE[];
extern const ke::FilterRow ParameterFilter_qelt_of_Qeltv1_to_Ravik_SE[];
// The four message handling units' filters hold the same rows.
extern const ke::FilterRow ParameterFilter_secenc2ap_mailo_s_of_MessageHandlingUnitV2_to_Ravik_SE[];
extern const ke::FilterRow ParameterFilter_secenc2ap_mailo_ns_of_MessageHandlingUnitV2_to_Ravik_SE[];
extern const ke::FilterRow ParameterFilter_se_to_extsys0_mailo_s_of_MessageHandlingUnitV2_to_Ravik_SE[];
extern const ke::FilterRow ParameterFilter_se_to_extsys0_mailo_ns_of_MessageHandlingUnitV2_to_Ravik_SE[];
extern const ke::FilterRow ParameterFilter_firewall_of_Firewall_to_Ravik_SE[];

} // namespace IoT_Velmora_NMS
