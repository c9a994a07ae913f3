#pragma once
// The host's filters over its children's parameters, one table each, named
// after the child, its type and the host. Fixed (bit 31) and bound (bit 30)
// rows hide the parameter; the cluster's semihosting rows re-describe it.

#include "framework/table_parameter_filter.h"

namespace IoT_Velmora_NMS {

extern const ke::FilterRow ParameterFilter_cluster0_of_QorPravisH1x4CT_to_Ravik_Host[];
extern const ke::FilterRow ParameterFilter_cluster0_label_of_Labeller_to_Ravik_Host[];
extern const ke::FilterRow ParameterFilter_zic_of_Zic_H4_to_Ravik_Host[];
extern const ke::FilterRow ParameterFilter_HostSysCtrlRegs_of_Ravik_Host_System_CtrlRegs_to_Ravik_Host[];
extern const ke::FilterRow ParameterFilter_HostSysId_of_Ravik_Host_System_Id_to_Ravik_Host[];
extern const ke::FilterRow ParameterFilter_ap_refclk_of_MemoryMappedGenericTimer_to_Ravik_Host[];
extern const ke::FilterRow ParameterFilter_c0_clockWatcher_of_FrequencyProbe_to_Ravik_Host[];
extern const ke::FilterRow ParameterFilter_clock32Mhz_of_ClockDivider_to_Ravik_Host[];
extern const ke::FilterRow ParameterFilter_generic_watchdog_of_MemoryMappedGenericWatchdog_to_Ravik_Host[];
extern const ke::FilterRow ParameterFilter_trusted_watchdog_of_MemoryMappedGenericWatchdog_to_Ravik_Host[];
extern const ke::FilterRow ParameterFilter_bir_of_Ravik_Boot_InstructionRegs_to_Ravik_Host[];
extern const ke::FilterRow ParameterFilter_ap2secenc_mailo_s_of_MessageHandlingUnitV2_to_Ravik_Host[];
extern const ke::FilterRow ParameterFilter_ap2secenc_mailo_ns_of_MessageHandlingUnitV2_to_Ravik_Host[];
extern const ke::FilterRow ParameterFilter_host_to_extsys0_mailo_s_of_MessageHandlingUnitV2_to_Ravik_Host[];
extern const ke::FilterRow ParameterFilter_host_to_extsys0_mailo_ns_of_MessageHandlingUnitV2_to_Ravik_Host[];
extern const ke::FilterRow ParameterFilter_refcounter_of_MemoryMappedCounterModule_to_Ravik_Host[];
extern const ke::FilterRow ParameterFilter_Counter32k_of_MemoryMappedCounterModule_to_Ravik_Host[];
extern const ke::FilterRow ParameterFilter_GenericTimer32k_of_MemoryMappedGenericTimer_to_Ravik_Host[];
extern const ke::FilterRow ParameterFilter_HostIntrRouter_of_Interrupt_Router_to_Ravik_Host[];
extern const ke::FilterRow ParameterFilter_firewall_of_Firewall_to_Ravik_Host[];
extern const ke::FilterRow ParameterFilter_clustop_qelt_of_Qeltv1_to_Ravik_Host[];
extern const ke::FilterRow ParameterFilter_core0_qelt_of_Qeltv1_to_Ravik_Host[];
extern const ke::FilterRow ParameterFilter_core1_qelt_of_Qeltv1_to_Ravik_Host[];
extern const ke::FilterRow ParameterFilter_core2_qelt_of_Qeltv1_to_Ravik_Host[];
extern const ke::FilterRow ParameterFilter_core3_qelt_of_Qeltv1_to_Ravik_Host[];

} // namespace IoT_Velmora_NMS
