#include "gen/enclave/ravik_se_filters.h"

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

const char multiplierText[] =
    "Clock Rate Multiplier. This parameter is not exposed via TUVO and can only be set in Ponto";
const char dividerText[] = "Clock Rate Divider. This parameter is not exposed via TUVO and can only be set in Ponto";

const char list0[] = "0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,"
                     "0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0";
const char list1[] = "0x1,0x1,0x1,0x1,0x1,0x1,0x1,0x1,0x1,0x1,0x1,0x1,0x1,0x1,0x1,0x1,"
                     "0x1,0x1,0x1,0x1,0x1,0x1,0x1,0x1,0x1,0x1,0x1,0x1,0x1,0x1,0x1,0x1";
const char list3[] = "0x3,0x3,0x3,0x3,0x3,0x3,0x3,0x3,0x3,0x3,0x3,0x3,0x3,0x3,0x3,0x3,"
                     "0x3,0x3,0x3,0x3,0x3,0x3,0x3,0x3,0x3,0x3,0x3,0x3,0x3,0x3,0x3,0x3";
const char list255[] = "255,255,255,255,255,255,255,255,255,255,255,255,255,255,255,255,"
                       "255,255,255,255,255,255,255,255,255,255,255,255,255,255,255,255";
const char list0C[] = "0x0C,0x0C,0x0C,0x0C,0x0C,0x0C,0x0C,0x0C,0x0C,0x0C,0x0C,0x0C,0x0C,0x0C,0x0C,0x0C,"
                      "0x0C,0x0C,0x0C,0x0C,0x0C,0x0C,0x0C,0x0C,0x0C,0x0C,0x0C,0x0C,0x0C,0x0C,0x0C,0x0C";
const char list1F[] = "0x1F,0x1F,0x1F,0x1F,0x1F,0x1F,0x1F,0x1F,0x1F,0x1F,0x1F,0x1F,0x1F,0x1F,0x1F,0x1F,"
                      "0x1F,0x1F,0x1F,0x1F,0x1F,0x1F,0x1F,0x1F,0x1F,0x1F,0x1F,0x1F,0x1F,0x1F,0x1F,0x1F";
const char list20[] = "0x20,0x20,0x20,0x20,0x20,0x20,0x20,0x20,0x20,0x20,0x20,0x20,0x20,0x20,0x20,0x20,"
                      "0x20,0x20,0x20,0x20,0x20,0x20,0x20,0x20,0x20,0x20,0x20,0x20,0x20,0x20,0x20,0x20";

const ke::FilterRow end = {nullptr, 0, 0, nullptr, 0, 0, 0, nullptr, false};

} // namespace

const ke::FilterRow ParameterFilter_cpu_of_QorPravisS0PlusCT_to_Ravik_SE[] = {
    {"NUM_MPU_REGION", 0x900000AA, Int, "Number of MPU regions", 0, 8, 0, "0x0", false},
    {"WIC", 0x90000027, Bool, "Include support for WIC-mode deep sleep", kMin, kMax, 1, "true", false},
    {"VTOR", 0x100000AB, Bool, "", kMin, kMax, 1, "true", false},
    end,
};

const ke::FilterRow ParameterFilter_cpu_labeller_of_Labeller_to_Ravik_SE[] = {
    {"label", 0x90000028, Int, "The label to apply to all transactions flowing through the labeller", 0, 65535, 0,
     "0", false},
    end,
};

const ke::FilterRow ParameterFilter_clk32Mhz_of_ClockDivider_to_Ravik_SE[] = {
    {"div", 0x90000010, Int, dividerText, kMin, kMax, 1, "1", false},
    {"mul", 0x9000000F, Int, multiplierText, kMin, kMax, 1, "1", false},
    end,
};

const ke::FilterRow ParameterFilter_clk25khz_of_ClockDivider_to_Ravik_SE[] = {
    {"div", 0x90000010, Int, dividerText, kMin, kMax, 1, "1", false},
    {"mul", 0x9000000F, Int, multiplierText, kMin, kMax, 1, "1", false},
    end,
};

const ke::FilterRow ParameterFilter_SysCtrlRegs_of_Ravik_SE_System_CtrlRegs_to_Ravik_SE[] = {
    {"BootROM_config", 0x500000A7, Int, "Trusted Boot ROM size (0=16KB, 1=32KB, 2=64KB,  3=128KB, 4=256KB)", 0, 4, 1,
     "1", false},
    {"trustedSRAM_config", 0x5000003C, Int,
     "Trusted SRAM size (0=8KB 1=16KB, 2=32KB, 3=64KB, 4=128KB, 5=256KB, 6=512KB, 7=1024KB )", 0, 7, 4, "4", false},
    end,
};

const ke::FilterRow ParameterFilter_ChassisCtrlRegs_of_Ravik_SE_Chassis_CtrlRegs_to_Ravik_SE[] = {
    {"HOST_CPUWAIT_WEN", 0x500000A9, Bool, "HOST_SYS_RST_CTRL CPU WAIT field write enable", kMin, kMax, 1, "true",
     false},
    end,
};

const ke::FilterRow ParameterFilter_uart0_of_Tavel_Uart_to_Ravik_SE[] = {
    {"revision", 0x90000029, Text, "Revision to simulate", kMin, kMax, 0, "r1p4", false},
    end,
};

const ke::FilterRow ParameterFilter_trustedBootROM_of_IntelStrataFlashJ3_to_Ravik_SE[] = {
    {"size", 0x9000000E, Int, "Memory Size", 0x40000, 0x100000000, 0x40000, "0x40000", false},
    end,
};

const ke::FilterRow ParameterFilter_trustedSRAM_of_RAMDevice_to_Ravik_SE[] = {
    {"size", 0x9000000E, Int, "Memory Size", kMin, kMax, 0x100000000, "0x100000000", false},
    end,
};

const ke::FilterRow ParameterFilter_clockWatcher_of_FrequencyProbe_to_Ravik_SE[] = {
    {"diagnostics", 0x90000000, Int, "Diagnostics", 0, 4, 0, "0", false},
    end,
};

const ke::FilterRow ParameterFilter_qelt_of_Qeltv1_to_Ravik_SE[] = {
    {"device_channels", 0x90000087, Int, "Number of device channels (0: P-Channel, 1-8: Q-Channels)", 0, 8, 0, "0",
     false},
    {"default_pwr_dyn_en", 0x90000086, Bool, "Whether to enable dynamic power mode transition by default", kMin, kMax,
     0, "false", false},
    {"mem_ret", 0x9000008F, Int,
     "Memory Retention (0: not supported, 1: static mode only, 2: both dynamic & static mode)", 0, 2, 0, "0", false},
    {"logic_ret", 0x9000008D, Int,
     "Logic Retention (0: not supported, 1: static mode only, 2: both dynamic & static mode)", 0, 2, 0, "0", false},
    {"full_ret", 0x9000008B, Int,
     "Full Retention (0: not supported, 1: static mode only, 2: both dynamic & static mode)", 0, 2, 0, "0", false},
    {"mem_off", 0x9000008E, Int, "Memory Off (0: not supported, 1: static mode only, 2: both dynamic & static mode)",
     0, 2, 0, "0", false},
    {"func_ret", 0x9000008C, Int,
     "Functional Retention (0: not supported, 1: static only, 2: both dynamic & static mode)", 0, 2, 0, "0", false},
    {"dynamic_off", 0x90000088, Bool, "Dynamic Off", kMin, kMax, 0, "false", false},
    {"dynamic_on", 0x90000089, Bool, "Dynamic On", kMin, kMax, 0, "false", false},
    {"dynamic_warm_reset", 0x9000008A, Bool, "Dynamic Warm Reset", kMin, kMax, 0, "false", false},
    {"use_active_signal", 0x90000091, Bool, "Use device-active signal", kMin, kMax, 0, "false", false},
    {"num_opmode_cfg", 0x90000090, Int, "Number of operating modes", 0, 15, 0, "0", false},
    {"revision", 0x90000029, Text, "Revision", kMin, kMax, 0, "r1p1", false},
    end,
};

#define VELMORA_MAILO_ROWS                                                                                     \
    {"NUM_CH", 0x90000038, Int, "Number of device channels", 1, 124, 1, "1", false},                           \
        {"minor_revision", 0x90000039, Int, "Mailov2 minor revision", 0, 1, 0, "0", false},                    \
        {"product_id", 0x9000003A, Int, "Mailo part number", 0, 0xFFF, 0, "0", false}, end

const ke::FilterRow ParameterFilter_secenc2ap_mailo_s_of_MessageHandlingUnitV2_to_Ravik_SE[] = {VELMORA_MAILO_ROWS};
const ke::FilterRow ParameterFilter_secenc2ap_mailo_ns_of_MessageHandlingUnitV2_to_Ravik_SE[] = {VELMORA_MAILO_ROWS};
const ke::FilterRow ParameterFilter_se_to_extsys0_mailo_s_of_MessageHandlingUnitV2_to_Ravik_SE[] = {
    VELMORA_MAILO_ROWS};
const ke::FilterRow ParameterFilter_se_to_extsys0_mailo_ns_of_MessageHandlingUnitV2_to_Ravik_SE[] = {
    VELMORA_MAILO_ROWS};
#undef VELMORA_MAILO_ROWS

// The description of every row is the parameter's name.
const ke::FilterRow ParameterFilter_firewall_of_Firewall_to_Ravik_SE[] = {
    {"NUM_FC", 0x9000007D, Int, "NUM_FC", 0, 31, 31, "31", false},
    {"LDE_LVL", 0x90000078, Int, "LDE_LVL", 0, 2, 0, "0", false},
    {"SE_LVL", 0x90000082, Int, "SE_LVL", 0, 2, 1, "1", false},
    {"SRE_LVL", 0x90000084, Int, "SRE_LVL", 0, 1, 0, "0", false},
    {"PE_LVL", 0x90000080, Text, "PE_LVL", kMin, kMax, 0, list0, false},
    {"ME_LVL", 0x90000079, Text, "ME_LVL", kMin, kMax, 0, list0, false},
    {"TE_LVL", 0x90000085, Text, "TE_LVL", kMin, kMax, 0, list0, false},
    {"RSE_LVL", 0x90000081, Text, "RSE_LVL", kMin, kMax, 0, list0, false},
    {"NUM_RGN", 0x9000007F, Text, "NUM_RGN", kMin, kMax, 0, list255, false},
    {"MNRS", 0x9000007A, Text, "MNRS", kMin, kMax, 0, list3, false},
    {"MXRS", 0x9000007C, Text, "MXRS", kMin, kMax, 0, list0C, false},
    {"NUM_MPE", 0x9000007E, Text, "NUM_MPE", kMin, kMax, 0, list3, false},
    {"SINGLE_MST", 0x90000083, Text, "SINGLE_MST", kMin, kMax, 0, list0, false},
    {"MA_SPT", 0x900000AD, Text, "MA_SPT", kMin, kMax, 0, list1, false},
    {"SH_SPT", 0x900000B0, Text, "SH_SPT", kMin, kMax, 0, list1, false},
    {"INST_SPT", 0x900000AC, Text, "INST_SPT", kMin, kMax, 0, list1, false},
    {"PRIV_SPT", 0x900000AE, Text, "PRIV_SPT", kMin, kMax, 0, list1, false},
    {"MST_ID_WIDTH", 0x9000007B, Text, "MST_ID_WIDTH", kMin, kMax, 0, list1F, false},
    {"PROT_SIZE", 0x900000AF, Text, "PROT_SIZE", kMin, kMax, 0, list20, false},
    {"BYPASS_IF_ST", 0x50000076, Bool, "BYPASS_IF_ST", kMin, kMax, 1, "true", false},
    end,
};

} // namespace IoT_Velmora_NMS
