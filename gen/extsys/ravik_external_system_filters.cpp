#include "gen/extsys/ravik_external_system_filters.h"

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

const char* const multiplierText =
    "Clock Rate Multiplier. This parameter is not exposed via TUVO and can only be set in Ponto";
const char* const dividerText =
    "Clock Rate Divider. This parameter is not exposed via TUVO and can only be set in Ponto";

} // namespace

#define VELMORA_END_OF_FILTER {nullptr, 0, 0, nullptr, 0, 0, 0, nullptr, false}

const ke::FilterRow ParameterFilter_cpu_of_QorPravisE3CT_to_Ravik_External_System[] = {
    {"WIC", 0x90000027, Bool, "Include support for WIC-mode deep sleep", kMin, kMax, 1, "true", false},
    VELMORA_END_OF_FILTER,
};

const ke::FilterRow ParameterFilter_cpu_labeller_of_Labeller_to_Ravik_External_System[] = {
    {"label", 0x50000028, Int, "The label to apply to all transactions flowing through the labeller", 0, 65535, 0,
     "0", false},
    VELMORA_END_OF_FILTER,
};

const ke::FilterRow ParameterFilter_clk32Mhz_of_ClockDivider_to_Ravik_External_System[] = {
    {"div", 0x90000010, Int, dividerText, kMin, kMax, 1, "1", false},
    {"mul", 0x9000000F, Int, multiplierText, kMin, kMax, 1, "1", false},
    VELMORA_END_OF_FILTER,
};

const ke::FilterRow ParameterFilter_clk25khz_of_ClockDivider_to_Ravik_External_System[] = {
    {"div", 0x90000010, Int, dividerText, kMin, kMax, 1, "1", false},
    {"mul", 0x9000000F, Int, multiplierText, kMin, kMax, 1, "1", false},
    VELMORA_END_OF_FILTER,
};

const ke::FilterRow ParameterFilter_clkRef_of_ClockDivider_to_Ravik_External_System[] = {
    {"div", 0x90000010, Int, dividerText, kMin, kMax, 1, "1", false},
    {"mul", 0x5000000F, Int, multiplierText, kMin, kMax, 1, "1", false},
    VELMORA_END_OF_FILTER,
};

const ke::FilterRow ParameterFilter_uart0_of_Tavel_Uart_to_Ravik_External_System[] = {
    {"revision", 0x90000029, Text, "Revision to simulate", kMin, kMax, 0, "r1p4", false},
    VELMORA_END_OF_FILTER,
};

const ke::FilterRow ParameterFilter_SRAM0_of_RAMDevice_to_Ravik_External_System[] = {
    {"size", 0x9000000E, Int, "Memory Size", kMin, kMax, 0x100000000, "0x100000000", false},
    VELMORA_END_OF_FILTER,
};

const ke::FilterRow ParameterFilter_clockWatcher_of_FrequencyProbe_to_Ravik_External_System[] = {
    {"diagnostics", 0x90000000, Int, "Diagnostics", 0, 4, 0, "0", false},
    VELMORA_END_OF_FILTER,
};

const ke::FilterRow ParameterFilter_extsys_flash_of_IntelStrataFlashJ3_to_Ravik_External_System_Harness_0[] = {
    {"size", 0x9000000E, Int, "Memory Size", 0x40000, 0x100000000, 0x40000, "0x40000", false},
    VELMORA_END_OF_FILTER,
};

// The four units' filters differ only in their names.
#define VELMORA_MAILO_FILTER_ROWS                                                                                    \
    {"NUM_CH", 0x90000038, Int, "Number of device channels", 1, 124, 1, "1", false},                                 \
        {"minor_revision", 0x90000039, Int, "Mailov2 minor revision", 0, 1, 0, "0", false},                          \
        {"product_id", 0x9000003A, Int, "Mailo part number", 0, 0xFFF, 0, "0", false}, VELMORA_END_OF_FILTER

const ke::FilterRow
    ParameterFilter_extsys_to_host_mailo_s_of_MessageHandlingUnitV2_to_Ravik_External_System_Harness_0[] = {
        VELMORA_MAILO_FILTER_ROWS};
const ke::FilterRow
    ParameterFilter_extsys_to_host_mailo_ns_of_MessageHandlingUnitV2_to_Ravik_External_System_Harness_0[] = {
        VELMORA_MAILO_FILTER_ROWS};
const ke::FilterRow
    ParameterFilter_extsys_to_se_mailo_s_of_MessageHandlingUnitV2_to_Ravik_External_System_Harness_0[] = {
        VELMORA_MAILO_FILTER_ROWS};
const ke::FilterRow
    ParameterFilter_extsys_to_se_mailo_ns_of_MessageHandlingUnitV2_to_Ravik_External_System_Harness_0[] = {
        VELMORA_MAILO_FILTER_ROWS};

#undef VELMORA_MAILO_FILTER_ROWS
#undef VELMORA_END_OF_FILTER

} // namespace IoT_Velmora_NMS
