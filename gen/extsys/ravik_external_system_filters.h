#pragma once
// The external system's filters over its children's parameters, one table
// each, named after the child, its type and the composition. Fixed (bit 31)
// and bound (bit 30) rows hide the parameter from the published list.

#include "framework/table_parameter_filter.h"

namespace IoT_Velmora_NMS {

extern const ke::FilterRow ParameterFilter_cpu_of_QorPravisE3CT_to_Ravik_External_System[];
extern const ke::FilterRow ParameterFilter_cpu_labeller_of_Labeller_to_Ravik_External_System[];
extern const ke::FilterRow ParameterFilter_clk32Mhz_of_ClockDivider_to_Ravik_External_System[];
extern const ke::FilterRow ParameterFilter_clk25khz_of_ClockDivider_to_Ravik_External_System[];
extern const ke::FilterRow ParameterFilter_clkRef_of_ClockDivider_to_Ravik_External_System[];
extern const ke::FilterRow ParameterFilter_uart0_of_Tavel_Uart_to_Ravik_External_System[];
extern const ke::FilterRow ParameterFilter_SRAM0_of_RAMDevice_to_Ravik_External_System[];
extern const ke::FilterRow ParameterFilter_clockWatcher_of_FrequencyProbe_to_Ravik_External_System[];

// The harness's: the flash's size and the three values of each message unit.
extern const ke::FilterRow ParameterFilter_extsys_flash_of_IntelStrataFlashJ3_to_Ravik_External_System_Harness_0[];
extern const ke::FilterRow
    ParameterFilter_extsys_to_host_mailo_s_of_MessageHandlingUnitV2_to_Ravik_External_System_Harness_0[];
extern const ke::FilterRow
    ParameterFilter_extsys_to_host_mailo_ns_of_MessageHandlingUnitV2_to_Ravik_External_System_Harness_0[];
extern const ke::FilterRow
    ParameterFilter_extsys_to_se_mailo_s_of_MessageHandlingUnitV2_to_Ravik_External_System_Harness_0[];
extern const ke::FilterRow
    ParameterFilter_extsys_to_se_mailo_ns_of_MessageHandlingUnitV2_to_Ravik_External_System_Harness_0[];

} // namespace IoT_Velmora_NMS
