#include "gen/host/ravik_host_filters.h"

#include <cstdint>
#include <limits>

#include "framework/tuvo_types.h"

namespace IoT_Velmora_NMS {

namespace {

constexpr uint32_t Text = eslapi::TUVO_PARAM_STRING;
constexpr uint32_t Bool = eslapi::TUVO_PARAM_BOOL;
constexpr uint32_t Int = eslapi::TUVO_PARAM_INT;
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();

} // namespace

const ke::FilterRow ParameterFilter_cluster0_of_QorPravisH1x4CT_to_Ravik_Host[] = {
    {"CLUSTER_ID", 0x9000003F, Int, "", 0, 65535, 0, "0", false},
    {"ZICDISABLE", 0x90000040, Bool, "", kMin, kMax, 1, "true", false},
    {"cpu0.semihosting-heap_base", 0x10000041, Int, "", 0, 0xFFFFFFFF, 2148007936, "0x80080000", false},
    {"cpu0.semihosting-heap_limit", 0x10000042, Int, "", 0, 0xFFFFFFFF, 2149056512, "0x80180000", false},
    {"cpu0.semihosting-stack_base", 0x10000043, Int, "", 0, 0xFFFFFFFF, 2151153664, "0x80380000", false},
    {"cpu0.semihosting-stack_limit", 0x10000044, Int, "", 0, 0xFFFFFFFF, 2150105088, "0x80280000", false},
    {"cpu1.semihosting-heap_base", 0x10000045, Int, "", 0, 0xFFFFFFFF, 2152202240, "0x80480000", false},
    {"cpu1.semihosting-heap_limit", 0x10000046, Int, "", 0, 0xFFFFFFFF, 2153250816, "0x80580000", false},
    {"cpu1.semihosting-stack_base", 0x10000047, Int, "", 0, 0xFFFFFFFF, 2155347968, "0x80780000", false},
    {"cpu1.semihosting-stack_limit", 0x10000048, Int, "", 0, 0xFFFFFFFF, 2154299392, "0x80680000", false},
    {"cpu2.semihosting-heap_base", 0x10000049, Int, "", 0, 0xFFFFFFFF, 2156396544, "0x80880000", false},
    {"cpu2.semihosting-heap_limit", 0x1000004A, Int, "", 0, 0xFFFFFFFF, 2157445120, "0x80980000", false},
    {"cpu2.semihosting-stack_base", 0x1000004B, Int, "", 0, 0xFFFFFFFF, 2159542272, "0x80B80000", false},
    {"cpu2.semihosting-stack_limit", 0x1000004C, Int, "", 0, 0xFFFFFFFF, 2158493696, "0x80A80000", false},
    {"cpu3.semihosting-heap_base", 0x1000004D, Int, "", 0, 0xFFFFFFFF, 2160590848, "0x80C80000", false},
    {"cpu3.semihosting-heap_limit", 0x1000004E, Int, "", 0, 0xFFFFFFFF, 2161639424, "0x80D80000", false},
    {"cpu3.semihosting-stack_base", 0x1000004F, Int, "", 0, 0xFFFFFFFF, 2163736576, "0x80F80000", false},
    {"cpu3.semihosting-stack_limit", 0x10000050, Int, "", 0, 0xFFFFFFFF, 2162688000, "0x80E80000", false},
    {"dcache-state_modelled", 0x50000051, Bool, "", kMin, kMax, 0, "false", true},
    {"icache-state_modelled", 0x50000052, Bool, "", kMin, kMax, 0, "false", true},
    {nullptr, 0, 0, nullptr, 0, 0, 0, nullptr, false},
};

const ke::FilterRow ParameterFilter_cluster0_label_of_Labeller_to_Ravik_Host[] = {
    {"label", 0x90000028, Int, "The label to apply to all transactions flowing through the labeller", 0, 65535, 0, "0", false},
    {nullptr, 0, 0, nullptr, 0, 0, 0, nullptr, false},
};

const ke::FilterRow ParameterFilter_zic_of_Zic_H4_to_Ravik_Host[] = {
    {"NUM_CPUS", 0x90000053, Int, "number of interfaces to support", 1, 8, 1, "1", false},
    {"NUM_SPIS", 0x90000054, Int, "number of interrupt pins", 0, 480, 224, "224", false},
    {"interface0.core_id", 0x90000055, Int, "The core id of interface0 in the cluster", 0, 15, 0, "0", false},
    {"interface0.inout_port_number_to_use", 0x90000056, Int, "Which ppiN port is used for this interface.", 0, 7, 0, "0", false},
    {"interface1.cluster_id", 0x90000057, Int, "The CLUSTERID of the core you want to appear as interface1 in the VZIC.", 0, 15, 0, "0", false},
    {"interface1.core_id", 0x90000058, Int, "The core id of interface1 in the cluster", 0, 15, 0, "0", false},
    {"interface1.inout_port_number_to_use", 0x90000059, Int, "Which ppiN port is used for this interface.", 0, 7, 1, "1", false},
    {"interface2.cluster_id", 0x9000005A, Int, "The CLUSTERID of the interface you want to appear as 'core0' in the VZIC.", 0, 15, 0, "0", false},
    {"interface2.core_id", 0x9000005B, Int, "The core id of 'core0' in the cluster", 0, 15, 0, "0", false},
    {"interface2.inout_port_number_to_use", 0x9000005C, Int, "Which ppiN port is used for this interface.", 0, 7, 2, "2", false},
    {"interface3.cluster_id", 0x9000005D, Int, "The CLUSTERID of the interface you want to appear as interface3 in the VZIC.", 0, 15, 0, "0", false},
    {"interface3.core_id", 0x9000005E, Int, "The core id of interface3 in the cluster", 0, 15, 0, "0", false},
    {"interface3.inout_port_number_to_use", 0x9000005F, Int, "Which ppiN port is used for this interface.", 0, 7, 3, "3", false},
    {nullptr, 0, 0, nullptr, 0, 0, 0, nullptr, false},
};

const ke::FilterRow ParameterFilter_HostSysCtrlRegs_of_Ravik_Host_System_CtrlRegs_to_Ravik_Host[] = {
    {"EXT_SYS0_CPUWAIT_WEN", 0x5000003E, Bool, "EXT_SYS0_RST_CTRL CPU WAIT field write enable", kMin, kMax, 1, "true", false},
    {"HOST_CPU_TYPE", 0x90000060, Int, "Type of Host CPU: 0 - PG2, 1 - PH1, 2 - PJ4, 3 - PL6.", 0, 3, 1, "1", false},
    {"num_cores", 0x90000061, Int, "Number of cores in cluster", 1, 4, 4, "4", false},
    {"num_extsys", 0x90000062, Int, "Number of External Systems", 0, 4, 0, "0", false},
    {nullptr, 0, 0, nullptr, 0, 0, 0, nullptr, false},
};

const ke::FilterRow ParameterFilter_HostSysId_of_Ravik_Host_System_Id_to_Ravik_Host[] = {
    {"NUM_EXTSYS", 0x90000063, Int, "Number of External System Implemented", 0, 4, 1, "1", false},
    {nullptr, 0, 0, nullptr, 0, 0, 0, nullptr, false},
};

const ke::FilterRow ParameterFilter_ap_refclk_of_MemoryMappedGenericTimer_to_Ravik_Host[] = {
    {"frame_security", 0x90000064, Text, "Hard-wired/configurable security for frames (N/S/X, one character per timer frame)", kMin, kMax, 0, "", false},
    {"num_timers", 0x90000065, Int, "Number of timer frames", 1, 8, 1, "1", false},
    {nullptr, 0, 0, nullptr, 0, 0, 0, nullptr, false},
};

const ke::FilterRow ParameterFilter_c0_clockWatcher_of_FrequencyProbe_to_Ravik_Host[] = {
    {"diagnostics", 0x90000000, Int, "Diagnostics", 0, 4, 0, "0", false},
    {nullptr, 0, 0, nullptr, 0, 0, 0, nullptr, false},
};

const ke::FilterRow ParameterFilter_clock32Mhz_of_ClockDivider_to_Ravik_Host[] = {
    {"mul", 0x9000000F, Int, "Clock Rate Multiplier. This parameter is not exposed via TUVO and can only be set in Ponto", kMin, kMax, 1, "1", false},
    {nullptr, 0, 0, nullptr, 0, 0, 0, nullptr, false},
};

const ke::FilterRow ParameterFilter_generic_watchdog_of_MemoryMappedGenericWatchdog_to_Ravik_Host[] = {
    {"NONSECURE", 0x90000066, Bool, "Non-Secure", kMin, kMax, 0, "false", false},
    {nullptr, 0, 0, nullptr, 0, 0, 0, nullptr, false},
};

const ke::FilterRow ParameterFilter_trusted_watchdog_of_MemoryMappedGenericWatchdog_to_Ravik_Host[] = {
    {"NONSECURE", 0x90000066, Bool, "Non-Secure", kMin, kMax, 0, "false", false},
    {nullptr, 0, 0, nullptr, 0, 0, 0, nullptr, false},
};

const ke::FilterRow ParameterFilter_bir_of_Ravik_Boot_InstructionRegs_to_Ravik_Host[] = {
    {"RW_ACCESS", 0x90000067, Int, "Stream ID of master for BIR write access", 0, 32, 0, "0", false},
    {nullptr, 0, 0, nullptr, 0, 0, 0, nullptr, false},
};

const ke::FilterRow ParameterFilter_ap2secenc_mailo_s_of_MessageHandlingUnitV2_to_Ravik_Host[] = {
    {"NUM_CH", 0x90000038, Int, "Number of device channels", 1, 124, 1, "1", false},
    {"minor_revision", 0x90000039, Int, "Mailov2 minor revision", 0, 1, 0, "0", false},
    {"product_id", 0x9000003A, Int, "Mailo part number", 0, 4095, 0, "0", false},
    {nullptr, 0, 0, nullptr, 0, 0, 0, nullptr, false},
};

const ke::FilterRow ParameterFilter_ap2secenc_mailo_ns_of_MessageHandlingUnitV2_to_Ravik_Host[] = {
    {"NUM_CH", 0x90000038, Int, "Number of device channels", 1, 124, 1, "1", false},
    {"minor_revision", 0x90000039, Int, "Mailov2 minor revision", 0, 1, 0, "0", false},
    {"product_id", 0x9000003A, Int, "Mailo part number", 0, 4095, 0, "0", false},
    {nullptr, 0, 0, nullptr, 0, 0, 0, nullptr, false},
};

const ke::FilterRow ParameterFilter_host_to_extsys0_mailo_s_of_MessageHandlingUnitV2_to_Ravik_Host[] = {
    {"NUM_CH", 0x90000038, Int, "Number of device channels", 1, 124, 1, "1", false},
    {"minor_revision", 0x90000039, Int, "Mailov2 minor revision", 0, 1, 0, "0", false},
    {"product_id", 0x9000003A, Int, "Mailo part number", 0, 4095, 0, "0", false},
    {nullptr, 0, 0, nullptr, 0, 0, 0, nullptr, false},
};

const ke::FilterRow ParameterFilter_host_to_extsys0_mailo_ns_of_MessageHandlingUnitV2_to_Ravik_Host[] = {
    {"NUM_CH", 0x90000038, Int, "Number of device channels", 1, 124, 1, "1", false},
    {"minor_revision", 0x90000039, Int, "Mailov2 minor revision", 0, 1, 0, "0", false},
    {"product_id", 0x9000003A, Int, "Mailo part number", 0, 4095, 0, "0", false},
    {nullptr, 0, 0, nullptr, 0, 0, 0, nullptr, false},
};

const ke::FilterRow ParameterFilter_refcounter_of_MemoryMappedCounterModule_to_Ravik_Host[] = {
    {"base_frequency", 0x90000068, Int, "Reset value for CNTFID0, base frequency in Hz", kMin, kMax, 100000000, "100000000", false},
    {"cntcidr0123_C", 0x90000069, Int, "Values to be returned for control-frame CIDR registers", kMin, kMax, 0, "0", false},
    {"cntcidr0123_R", 0x9000006A, Int, "Values to be returned for read-frame CIDR registers", kMin, kMax, 0, "0", false},
    {"cntpidr0123_C", 0x9000006B, Int, "Values to be returned for control-frame PIDR registers 0-3", kMin, kMax, 0, "0", false},
    {"cntpidr0123_R", 0x9000006C, Int, "Values to be returned for read-frame PIDR registers 0-3", kMin, kMax, 0, "0", false},
    {"cntpidr4567_C", 0x9000006D, Int, "Values to be returned for control-frame PIDR registers 4-7", kMin, kMax, 0, "0", false},
    {"cntpidr4567_R", 0x9000006E, Int, "Values to be returned for read-frame PIDR registers 4-7", kMin, kMax, 0, "0", false},
    {"non_arch_start_at_default", 0x9000006F, Bool, "Firmware is expected to enable the timer at boot time. However, turning this parameter on is a model-specific way of enabling the counter module out of reset.", kMin, kMax, 0, "false", false},
    {"readonly_is_WI", 0x90000070, Bool, "Ignore (rather than failing) on writes to read-frame", kMin, kMax, 0, "false", false},
    {"use_real_time", 0x90000071, Bool, "Update the Generic Timer counter at a real-time base frequency instead of simulator time", kMin, kMax, 0, "false", false},
    {nullptr, 0, 0, nullptr, 0, 0, 0, nullptr, false},
};

const ke::FilterRow ParameterFilter_Counter32k_of_MemoryMappedCounterModule_to_Ravik_Host[] = {
    {"base_frequency", 0x90000068, Int, "Reset value for CNTFID0, base frequency in Hz", kMin, kMax, 100000000, "100000000", false},
    {"non_arch_start_at_default", 0x9000006F, Bool, "Firmware is expected to enable the timer at boot time. However, turning this parameter on is a model-specific way of enabling the counter module out of reset.", kMin, kMax, 0, "false", false},
    {nullptr, 0, 0, nullptr, 0, 0, 0, nullptr, false},
};

const ke::FilterRow ParameterFilter_GenericTimer32k_of_MemoryMappedGenericTimer_to_Ravik_Host[] = {
    {"frame_security", 0x90000064, Text, "Hard-wired/configurable security for frames (N/S/X, one character per timer frame)", kMin, kMax, 0, "", false},
    {"num_timers", 0x90000065, Int, "Number of timer frames", 1, 8, 1, "1", false},
    {nullptr, 0, 0, nullptr, 0, 0, 0, nullptr, false},
};

const ke::FilterRow ParameterFilter_HostIntrRouter_of_Interrupt_Router_to_Ravik_Host[] = {
    {"ici_dst", 0x90000072, Text, "Interrupt Controller Destination", kMin, kMax, 0, "", false},
    {"ici_en", 0x90000073, Text, "Interrupt Controller Enable", kMin, kMax, 0, "", false},
    {"num_ici", 0x90000074, Int, "Number of Interrupt Controllers Interrupt interface", 2, 16, 2, "2", false},
    {"num_shd_int", 0x90000075, Int, "Number of shared interrupts supported", 0, 65536, 2, "2", false},
    {nullptr, 0, 0, nullptr, 0, 0, 0, nullptr, false},
};

const ke::FilterRow ParameterFilter_firewall_of_Firewall_to_Ravik_Host[] = {
    {"BYPASS_IF_ST", 0x50000076, Bool, "BYPASS_IF_ST", kMin, kMax, 1, "true", false},
    {"CONFIG_FILE", 0x90000077, Text, "CONFIG_FILE", kMin, kMax, 0, "", false},
    {"LDE_LVL", 0x90000078, Int, "LDE_LVL", 0, 2, 0, "0", false},
    {"ME_LVL", 0x90000079, Text, "ME_LVL", kMin, kMax, 0, "0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0", false},
    {"MNRS", 0x9000007A, Text, "MNRS", kMin, kMax, 0, "0x3,0x3,0x3,0x3,0x3,0x3,0x3,0x3,0x3,0x3,0x3,0x3,0x3,0x3,0x3,0x3,0x3,0x3,0x3,0x3,0x3,0x3,0x3,0x3,0x3,0x3,0x3,0x3,0x3,0x3,0x3,0x3", false},
    {"MST_ID_WIDTH", 0x9000007B, Text, "MST_ID_WIDTH", kMin, kMax, 0, "0x1F,0x1F,0x1F,0x1F,0x1F,0x1F,0x1F,0x1F,0x1F,0x1F,0x1F,0x1F,0x1F,0x1F,0x1F,0x1F,0x1F,0x1F,0x1F,0x1F,0x1F,0x1F,0x1F,0x1F,0x1F,0x1F,0x1F,0x1F,0x1F,0x1F,0x1F,0x1F", false},
    {"MXRS", 0x9000007C, Text, "MXRS", kMin, kMax, 0, "0x0C,0x0C,0x0C,0x0C,0x0C,0x0C,0x0C,0x0C,0x0C,0x0C,0x0C,0x0C,0x0C,0x0C,0x0C,0x0C,0x0C,0x0C,0x0C,0x0C,0x0C,0x0C,0x0C,0x0C,0x0C,0x0C,0x0C,0x0C,0x0C,0x0C,0x0C,0x0C", false},
    {"NUM_FC", 0x9000007D, Int, "NUM_FC", 0, 31, 31, "31", false},
    {"NUM_MPE", 0x9000007E, Text, "NUM_MPE", kMin, kMax, 0, "0x3,0x3,0x3,0x3,0x3,0x3,0x3,0x3,0x3,0x3,0x3,0x3,0x3,0x3,0x3,0x3,0x3,0x3,0x3,0x3,0x3,0x3,0x3,0x3,0x3,0x3,0x3,0x3,0x3,0x3,0x3,0x3", false},
    {"NUM_RGN", 0x9000007F, Text, "NUM_RGN", kMin, kMax, 0, "255,255,255,255,255,255,255,255,255,255,255,255,255,255,255,255,255,255,255,255,255,255,255,255,255,255,255,255,255,255,255,255", false},
    {"PE_LVL", 0x90000080, Text, "PE_LVL", kMin, kMax, 0, "0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0", false},
    {"RSE_LVL", 0x90000081, Text, "RSE_LVL", kMin, kMax, 0, "0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0", false},
    {"SE_LVL", 0x90000082, Int, "SE_LVL", 0, 2, 1, "1", false},
    {"SINGLE_MST", 0x90000083, Text, "SINGLE_MST", kMin, kMax, 0, "0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0", false},
    {"SRE_LVL", 0x90000084, Int, "SRE_LVL", 0, 1, 0, "0", false},
    {"TE_LVL", 0x90000085, Text, "TE_LVL", kMin, kMax, 0, "0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0", false},
    {nullptr, 0, 0, nullptr, 0, 0, 0, nullptr, false},
};

const ke::FilterRow ParameterFilter_clustop_qelt_of_Qeltv1_to_Ravik_Host[] = {
    {"default_pwr_dyn_en", 0x90000086, Bool, "Whether to enable dynamic power mode transition by default", kMin, kMax, 0, "false", false},
    {"device_channels", 0x90000087, Int, "Number of device channels (0: P-Channel, 1-8: Q-Channels)", 0, 8, 0, "0", false},
    {"dynamic_off", 0x90000088, Bool, "Dynamic Off", kMin, kMax, 0, "false", false},
    {"dynamic_on", 0x90000089, Bool, "Dynamic On", kMin, kMax, 0, "false", false},
    {"dynamic_warm_reset", 0x9000008A, Bool, "Dynamic Warm Reset", kMin, kMax, 0, "false", false},
    {"full_ret", 0x9000008B, Int, "Full Retention (0: not supported, 1: static mode only, 2: both dynamic & static mode)", 0, 2, 0, "0", false},
    {"func_ret", 0x9000008C, Int, "Functional Retention (0: not supported, 1: static only, 2: both dynamic & static mode)", 0, 2, 0, "0", false},
    {"logic_ret", 0x9000008D, Int, "Logic Retention (0: not supported, 1: static mode only, 2: both dynamic & static mode)", 0, 2, 0, "0", false},
    {"mem_off", 0x9000008E, Int, "Memory Off (0: not supported, 1: static mode only, 2: both dynamic & static mode)", 0, 2, 0, "0", false},
    {"mem_ret", 0x9000008F, Int, "Memory Retention (0: not supported, 1: static mode only, 2: both dynamic & static mode)", 0, 2, 0, "0", false},
    {"num_opmode_cfg", 0x90000090, Int, "Number of operating modes", 0, 15, 0, "0", false},
    {"revision", 0x90000029, Text, "Revision", kMin, kMax, 0, "r1p1", false},
    {"use_active_signal", 0x90000091, Bool, "Use device-active signal", kMin, kMax, 0, "false", false},
    {nullptr, 0, 0, nullptr, 0, 0, 0, nullptr, false},
};

const ke::FilterRow ParameterFilter_core0_qelt_of_Qeltv1_to_Ravik_Host[] = {
    {"default_pwr_dyn_en", 0x90000086, Bool, "Whether to enable dynamic power mode transition by default", kMin, kMax, 0, "false", false},
    {"device_channels", 0x90000087, Int, "Number of device channels (0: P-Channel, 1-8: Q-Channels)", 0, 8, 0, "0", false},
    {"dynamic_off", 0x90000088, Bool, "Dynamic Off", kMin, kMax, 0, "false", false},
    {"dynamic_on", 0x90000089, Bool, "Dynamic On", kMin, kMax, 0, "false", false},
    {"dynamic_warm_reset", 0x9000008A, Bool, "Dynamic Warm Reset", kMin, kMax, 0, "false", false},
    {"full_ret", 0x9000008B, Int, "Full Retention (0: not supported, 1: static mode only, 2: both dynamic & static mode)", 0, 2, 0, "0", false},
    {"func_ret", 0x9000008C, Int, "Functional Retention (0: not supported, 1: static only, 2: both dynamic & static mode)", 0, 2, 0, "0", false},
    {"is_core_qelt", 0x90000092, Bool, "Set QELT to be Core_QELT type (Core_QELT has additional logic to hold wake_request until it's in OFF/OFF_EMU state)", kMin, kMax, 0, "false", false},
    {"logic_ret", 0x9000008D, Int, "Logic Retention (0: not supported, 1: static mode only, 2: both dynamic & static mode)", 0, 2, 0, "0", false},
    {"mem_off", 0x9000008E, Int, "Memory Off (0: not supported, 1: static mode only, 2: both dynamic & static mode)", 0, 2, 0, "0", false},
    {"mem_ret", 0x9000008F, Int, "Memory Retention (0: not supported, 1: static mode only, 2: both dynamic & static mode)", 0, 2, 0, "0", false},
    {"num_opmode_cfg", 0x90000090, Int, "Number of operating modes", 0, 15, 0, "0", false},
    {"revision", 0x90000029, Text, "Revision", kMin, kMax, 0, "r1p1", false},
    {"use_active_signal", 0x90000091, Bool, "Use device-active signal", kMin, kMax, 0, "false", false},
    {nullptr, 0, 0, nullptr, 0, 0, 0, nullptr, false},
};

const ke::FilterRow ParameterFilter_core1_qelt_of_Qeltv1_to_Ravik_Host[] = {
    {"default_pwr_dyn_en", 0x90000086, Bool, "Whether to enable dynamic power mode transition by default", kMin, kMax, 0, "false", false},
    {"device_channels", 0x90000087, Int, "Number of device channels (0: P-Channel, 1-8: Q-Channels)", 0, 8, 0, "0", false},
    {"dynamic_off", 0x90000088, Bool, "Dynamic Off", kMin, kMax, 0, "false", false},
    {"dynamic_on", 0x90000089, Bool, "Dynamic On", kMin, kMax, 0, "false", false},
    {"dynamic_warm_reset", 0x9000008A, Bool, "Dynamic Warm Reset", kMin, kMax, 0, "false", false},
    {"full_ret", 0x9000008B, Int, "Full Retention (0: not supported, 1: static mode only, 2: both dynamic & static mode)", 0, 2, 0, "0", false},
    {"func_ret", 0x9000008C, Int, "Functional Retention (0: not supported, 1: static only, 2: both dynamic & static mode)", 0, 2, 0, "0", false},
    {"is_core_qelt", 0x90000092, Bool, "Set QELT to be Core_QELT type (Core_QELT has additional logic to hold wake_request until it's in OFF/OFF_EMU state)", kMin, kMax, 0, "false", false},
    {"logic_ret", 0x9000008D, Int, "Logic Retention (0: not supported, 1: static mode only, 2: both dynamic & static mode)", 0, 2, 0, "0", false},
    {"mem_off", 0x9000008E, Int, "Memory Off (0: not supported, 1: static mode only, 2: both dynamic & static mode)", 0, 2, 0, "0", false},
    {"mem_ret", 0x9000008F, Int, "Memory Retention (0: not supported, 1: static mode only, 2: both dynamic & static mode)", 0, 2, 0, "0", false},
    {"num_opmode_cfg", 0x90000090, Int, "Number of operating modes", 0, 15, 0, "0", false},
    {"revision", 0x90000029, Text, "Revision", kMin, kMax, 0, "r1p1", false},
    {"use_active_signal", 0x90000091, Bool, "Use device-active signal", kMin, kMax, 0, "false", false},
    {nullptr, 0, 0, nullptr, 0, 0, 0, nullptr, false},
};

const ke::FilterRow ParameterFilter_core2_qelt_of_Qeltv1_to_Ravik_Host[] = {
    {"default_pwr_dyn_en", 0x90000086, Bool, "Whether to enable dynamic power mode transition by default", kMin, kMax, 0, "false", false},
    {"device_channels", 0x90000087, Int, "Number of device channels (0: P-Channel, 1-8: Q-Channels)", 0, 8, 0, "0", false},
    {"dynamic_off", 0x90000088, Bool, "Dynamic Off", kMin, kMax, 0, "false", false},
    {"dynamic_on", 0x90000089, Bool, "Dynamic On", kMin, kMax, 0, "false", false},
    {"dynamic_warm_reset", 0x9000008A, Bool, "Dynamic Warm Reset", kMin, kMax, 0, "false", false},
    {"full_ret", 0x9000008B, Int, "Full Retention (0: not supported, 1: static mode only, 2: both dynamic & static mode)", 0, 2, 0, "0", false},
    {"func_ret", 0x9000008C, Int, "Functional Retention (0: not supported, 1: static only, 2: both dynamic & static mode)", 0, 2, 0, "0", false},
    {"is_core_qelt", 0x90000092, Bool, "Set QELT to be Core_QELT type (Core_QELT has additional logic to hold wake_request until it's in OFF/OFF_EMU state)", kMin, kMax, 0, "false", false},
    {"logic_ret", 0x9000008D, Int, "Logic Retention (0: not supported, 1: static mode only, 2: both dynamic & static mode)", 0, 2, 0, "0", false},
    {"mem_off", 0x9000008E, Int, "Memory Off (0: not supported, 1: static mode only, 2: both dynamic & static mode)", 0, 2, 0, "0", false},
    {"mem_ret", 0x9000008F, Int, "Memory Retention (0: not supported, 1: static mode only, 2: both dynamic & static mode)", 0, 2, 0, "0", false},
    {"num_opmode_cfg", 0x90000090, Int, "Number of operating modes", 0, 15, 0, "0", false},
    {"revision", 0x90000029, Text, "Revision", kMin, kMax, 0, "r1p1", false},
    {"use_active_signal", 0x90000091, Bool, "Use device-active signal", kMin, kMax, 0, "false", false},
    {nullptr, 0, 0, nullptr, 0, 0, 0, nullptr, false},
};

const ke::FilterRow ParameterFilter_core3_qelt_of_Qeltv1_to_Ravik_Host[] = {
    {"default_pwr_dyn_en", 0x90000086, Bool, "Whether to enable dynamic power mode transition by default", kMin, kMax, 0, "false", false},
    {"device_channels", 0x90000087, Int, "Number of device channels (0: P-Channel, 1-8: Q-Channels)", 0, 8, 0, "0", false},
    {"dynamic_off", 0x90000088, Bool, "Dynamic Off", kMin, kMax, 0, "false", false},
    {"dynamic_on", 0x90000089, Bool, "Dynamic On", kMin, kMax, 0, "false", false},
    {"dynamic_warm_reset", 0x9000008A, Bool, "Dynamic Warm Reset", kMin, kMax, 0, "false", false},
    {"full_ret", 0x9000008B, Int, "Full Retention (0: not supported, 1: static mode only, 2: both dynamic & static mode)", 0, 2, 0, "0", false},
    {"func_ret", 0x9000008C, Int, "Functional Retention (0: not supported, 1: static only, 2: both dynamic & static mode)", 0, 2, 0, "0", false},
    {"is_core_qelt", 0x90000092, Bool, "Set QELT to be Core_QELT type (Core_QELT has additional logic to hold wake_request until it's in OFF/OFF_EMU state)", kMin, kMax, 0, "false", false},
    {"logic_ret", 0x9000008D, Int, "Logic Retention (0: not supported, 1: static mode only, 2: both dynamic & static mode)", 0, 2, 0, "0", false},
    {"mem_off", 0x9000008E, Int, "Memory Off (0: not supported, 1: static mode only, 2: both dynamic & static mode)", 0, 2, 0, "0", false},
    {"mem_ret", 0x9000008F, Int, "Memory Retention (0: not supported, 1: static mode only, 2: both dynamic & static mode)", 0, 2, 0, "0", false},
    {"num_opmode_cfg", 0x90000090, Int, "Number of operating modes", 0, 15, 0, "0", false},
    {"revision", 0x90000029, Text, "Revision", kMin, kMax, 0, "r1p1", false},
    {"use_active_signal", 0x90000091, Bool, "Use device-active signal", kMin, kMax, 0, "false", false},
    {nullptr, 0, 0, nullptr, 0, 0, 0, nullptr, false},
};

} // namespace IoT_Velmora_NMS
