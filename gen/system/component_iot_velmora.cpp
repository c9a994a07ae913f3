// The top-level system and its factory, the program's entry to the platform
// (built into the program, not into velmora_gen, so that test programs can
// bring a top-level factory of their own).
#include "gen/system/component_iot_velmora.h"

#include "framework/generated_component_factory.h"
#include "framework/table_parameter_filter.h"
#include "gen/enclave/component_ravik_se.h"
#include "gen/extsys/component_ravik_external_system.h"
#include "gen/extsys/component_ravik_external_system_harness_0.h"
#include "gen/host/component_ravik_host.h"
#include "gen/kit/generated_properties.h"
#include "gen/onchip/component_ravik_soc.h"
#include "gen/system/component_quarn_board.h"
#include "gen/system/component_wide_or_gate.h"
#include "gen/kit/debug_adaptor_rows.h"
#include "gen/visualisation/component_visualisation_sdl2.h"
#include "gen/kit/debug_adaptor_rows.h"
#include "host/build_version.h"

#include <new>

namespace IoT_Velmora_NMS {

namespace {

constexpr uint32_t Int = eslapi::TUVO_PARAM_INT;
constexpr uint32_t Bool = eslapi::TUVO_PARAM_BOOL;
constexpr uint32_t Text = eslapi::TUVO_PARAM_STRING;
constexpr int64_t fullMin = ke::fullRangeMinimum;
constexpr int64_t fullMax = ke::fullRangeMaximum;

const std::vector<KelvorComponent::PropertyEntry>& properties()
{
    static const std::vector<KelvorComponent::PropertyEntry> rows =
        generatedProperties({"IoT_Velmora", "", "", "", "1.0", ke::buildDistributionNumber});
    return rows;
}

const eslapi::TUVOTargetInfo_t& target()
{
    static const eslapi::TUVOTargetInfo_t info(0, "IoT_Velmora", "", "1.0", "", "", 2, 0, 0, nullptr, 0, nullptr, 0);
    return info;
}

// Above this level the button is reported.
constexpr uint32_t buttonTraceLevel = 0;

const ke::FilterRow ParameterFilter_vis_dashboard_of_Visualisation_sdl2_to_IoT_Velmora[] = {
    {"cluster0_name", 0x90000002, Text, "Cluster0 name", fullMin, fullMax, 0, "", false},
    {"css_spec", 0x90000003, Text, "Platform specification displayed in window title", fullMin, fullMax, 0,
     "Brelvany mid", false},
    {"disable_visualisation", 0x50000001, Bool, "Enable/disable visualisation", fullMin, fullMax, 0, "false", false},
    {"display_object", 0x90000004, Int, "Display objects: LCD only (1), status only (2), or both (0)", 0, 2, 0, "0",
     false},
    {"display_poreset_button", 0x90000005, Bool, "Display power-on reset button", fullMin, fullMax, 0, "false", false},
    {"mcp_name", 0x90000006, Text, "MCP name", fullMin, fullMax, 0, "MCP: Pravis-P7", false},
    {"num_cps", 0x90000007, Int, "Number of Control Processors", fullMin, fullMax, 1, "0x1", false},
    {"per_core_clock", 0x90000008, Bool, "Per-core clock connection", fullMin, fullMax, 0, "false", false},
    {"scp_name", 0x90000009, Text, "SCP name", fullMin, fullMax, 0, "SCP: Pravis-P7", false},
    {nullptr, 0, 0, nullptr, 0, 0, 0, nullptr, false},
};

// In the order written.
const ke::ChildValue dashboardValues[] = {
    ke::boundTo("disable_visualisation", "disable_visualisation", ke::ChildValueForm::Bool),
    ke::fixedText("css_spec", "Velmora"),
    ke::fixedU64("num_cps", 2),
    ke::fixedText("scp_name", "Sec Enc: Pravis-S0"),
    ke::fixedText("mcp_name", "Ext Sys: Pravis-E3"),
    ke::fixedText("cluster0_name", "Host: Pravis-H1"),
    ke::fixedBool("display_poreset_button", true),
    ke::fixedBool("per_core_clock", true),
    ke::fixedU64("display_object", 0),
    ke::endOfValues(),
};

} // namespace

const ke::ChildEntry Component__IoT_Velmora::children[] = {
    {"host", &Ravik_Host_GetFactory},
    {"se", &Ravik_SE_GetFactory},
    {"extsys0", &Ravik_External_System_GetFactory},
    {"soc", &Ravik_SoC_GetFactory},
    {"board", &Quarn_Board_GetFactory},
    {"resetOrGate", &WideOrGate_GetFactory},
    {"vis_dashboard", &Visualisation_sdl2_GetFactory,
     &ke::makeTableFilter<ParameterFilter_vis_dashboard_of_Visualisation_sdl2_to_IoT_Velmora>, dashboardValues},
    {"extsys_harness0", &Ravik_External_System_Harness_0_GetFactory},
    {},
};

const KelvorComponent::Connection Component__IoT_Velmora::netlist[] = {
    // wirePorts_0: clocks and frequencies, the button
    {"board.clk50Hz", "vis_dashboard.clock_50Hz", 1},
    {"se.se_freq", "vis_dashboard.scp_freq", 1},
    {"host.cluster_freq[0]", "vis_dashboard.cluster_freq[0]", 1},
    {"board.REFCLK", "host.REFCLK", 1},
    {"board.S32KCLK", "host.S32KCLK", 1},
    {"board.master_clock", "host.master_clock_in", 1},
    {"board.master_clock", "se.master_clock", 1},
    {"board.REFCLK", "se.refclk_in", 1},
    {"board.S32KCLK", "se.clk32k_in", 1},
    {"vis_dashboard.poreset", "poreset_button_in", 1},
    {"poreset_button_out", "resetOrGate.input[0]", 1},
    // wirePorts_1: reset tree, host cluster counts
    {"board.watchdog_reset_out", "resetOrGate.input[1]", 1},
    {"se.soc_reset_out", "resetOrGate.input[2]", 1},
    {"resetOrGate.output", "board.reset_in", 1},
    {"resetOrGate.output", "soc.soc_reset_in", 1},
    {"resetOrGate.output", "host.poreset", 1},
    {"resetOrGate.output", "se.poreset", 1},
    {"host.systop_reset_out", "board.reset_in", 1},
    {"host.cluster0_ticks[0]", "vis_dashboard.cluster0_ticks[0]", 1},
    {"host.cluster0_ticks[1]", "vis_dashboard.cluster0_ticks[1]", 1},
    {"host.cluster0_ticks[2]", "vis_dashboard.cluster0_ticks[2]", 1},
    // wirePorts_2: dashboard counts and frequencies, keyboard, first message-unit interrupt
    {"host.cluster0_ticks[3]", "vis_dashboard.cluster0_ticks[3]", 1},
    {"se.ticks", "vis_dashboard.scp_ticks", 1},
    {"host.cluster_freq[0]", "vis_dashboard.c0_core_freq[0]", 1},
    {"host.cluster_freq[0]", "vis_dashboard.c0_core_freq[1]", 1},
    {"host.cluster_freq[0]", "vis_dashboard.c0_core_freq[2]", 1},
    {"host.cluster_freq[0]", "vis_dashboard.c0_core_freq[3]", 1},
    {"extsys0.extsys_freq", "vis_dashboard.mcp_freq", 1},
    {"extsys0.ticks", "vis_dashboard.mcp_ticks", 1},
    {"vis_dashboard.keyboard", "board.keyboard", 1},
    {"se.sec2ap_mailo0_intr_rec_m", "host.sec2ap_mailo0_intr_rec_s", 1},
    // wirePorts_3: message-unit interrupts host and secure enclave, cross-subsystem buses
    {"se.sec2ap_mailo1_intr_rec_m", "host.sec2ap_mailo1_intr_rec_s", 1},
    {"host.ap2sec_mailo0_intr_rec_m", "se.ap2sec_mailo0_intr_rec_s", 1},
    {"host.ap2sec_mailo1_intr_rec_m", "se.ap2sec_mailo1_intr_rec_s", 1},
    {"host.host_to_se_pvbus_m", "se.host_to_se_pvbus_s", 1},
    {"se.se_to_host_pvbus_m", "host.se_to_host_pvbus_s", 1},
    {"se.se_to_host_access_pvbus_m", "host.se_to_host_access_pvbus_s", 1},
    {"host.host_to_extsys_pvbus_m[0]", "extsys_harness0.host_to_extsys_pvbus_s", 1},
    {"extsys_harness0.extsys_to_host_pvbus_m", "host.extsys_to_host_pvbus_s[0]", 1},
    {"se.se_to_extsys_pvbus_m", "extsys_harness0.se_to_extsys_pvbus_s", 1},
    {"extsys_harness0.extsys_to_se_pvbus_m", "se.extsys_to_se_pvbus_s", 1},
    // wirePorts_4: external bus path, handshakes, secure enclave's message-unit reset
    {"host.ext_pvbus_m", "soc.pvbus_s", 1},
    {"soc.pvbus_m", "board.pvbus_s", 1},
    {"extsys0.extsys_pvbus_m", "extsys_harness0.extsys_pvbus_s", 1},
    {"se.host_cpuwait", "host.cpuwait", 1},
    {"se.host_reset_req", "host.reset_requested", 1},
    {"host.extsys_cpuwait[0]", "extsys0.cpuwait", 1},
    {"host.extsys_reset_req[0]", "extsys0.extsys_reset_request", 1},
    {"host.extsys_reset_req[0]", "extsys_harness0.extsys_harness_reset", 1},
    {"se.se_mailo_reset", "host.se_mailo_reset", 1},
    {"se.se_mailo_reset", "extsys_harness0.se_mailo_reset", 1},
    // wirePorts_5: message-unit resets, tamper and shared interrupts, external-system watchdog and interrupts
    {"host.host_mailo_reset", "se.host_mailo_reset", 1},
    {"host.host_mailo_reset", "extsys_harness0.host_mailo_reset", 1},
    {"extsys_harness0.extsys_mailo_reset", "se.extsys_mailo_reset[0]", 1},
    {"host.fc_tamper_interrupt", "se.fc_tamper_interrupt", 1},
    {"host.tamper_interrupt", "se.tamper_interrupt", 1},
    {"host.ICI0_shared_interrupts[0]", "se.ext_interrupts[0]", 64},
    {"host.ICI2_shared_interrupts[0]", "extsys0.shared_interrupts[0]", 64},
    {"extsys0.wd_reset", "host.extsys_wd_reset[0]", 1},
    {"extsys_harness0.extsys_mailo0_irq_m[0]", "extsys0.irqs[3]", 1},
    {"extsys_harness0.extsys_mailo1_irq_m[0]", "extsys0.irqs[5]", 1},
    // wirePorts_6: remaining external-system message-unit interrupts
    {"extsys_harness0.extsys_mailo0_irq_m[1]", "extsys0.irqs[7]", 1},
    {"extsys_harness0.extsys_mailo1_irq_m[1]", "extsys0.irqs[9]", 1},
    {"host.host_to_extsys0_mailo0_intr_rec_m", "extsys0.irqs[2]", 1},
    {"host.host_to_extsys0_mailo1_intr_rec_m", "extsys0.irqs[4]", 1},
    {"extsys_harness0.extsys_to_host_mailo0_intr_rec_m", "host.extsys0_to_host_mailo0_intr_rec_s", 1},
    {"extsys_harness0.extsys_to_host_mailo1_intr_rec_m", "host.extsys0_to_host_mailo1_intr_rec_s", 1},
    {"se.se_to_extsys0_mailo0_intr_rec_m", "extsys0.irqs[6]", 1},
    {"se.se_to_extsys0_mailo1_intr_rec_m", "extsys0.irqs[8]", 1},
    {"extsys_harness0.extsys_to_se_mailo0_intr_rec_m", "se.extsys0_to_se_mailo0_intr_rec_s", 1},
    {"extsys_harness0.extsys_to_se_mailo1_intr_rec_m", "se.extsys0_to_se_mailo1_intr_rec_s", 1},
    // wirePorts_7: board interrupts to the host
    {"board.smsc_91c111_intr", "host.smsc_91c111_intr", 1},
    {"board.mci_intr", "host.mci_intr", 1},
    {nullptr, nullptr, 0},
};

const ke::DebugParameterRow Component__IoT_Velmora::parameterRows[] = {
    {0x10000000, "diagnostics", ke::parameterMember<&Component__IoT_Velmora::diagnostics_>(), "Diagnostics", 0, "0", 0,
     4, false, true},
    {0x10000001, "disable_visualisation", ke::parameterMember<&Component__IoT_Velmora::disable_visualisation_>(),
     "Enable/disable visualisation", 0, "false", fullMin, fullMax, false, false},
    {0, nullptr, {}, nullptr, 0, nullptr, 0, 0, false, false},
};

const ke::DebugTable Component__IoT_Velmora::debugTable = {"IoT_Velmora", nullptr, parameterRows, nullptr};

Component__IoT_Velmora::Component__IoT_Velmora(const char* name, ke::SimulationContext* context,
                                               const ke::Params& params)
    : KelvorComponent(name, context, params, properties().data(), &debugTable),
      diagnostics_(static_cast<uint32_t>(params.getIntInRange("diagnostics", 0, 0, 4))),
      disable_visualisation_(params.getBoolDefault("disable_visualisation", false)),
      internal_(internalPorts(ports_))
{
    setDebugAdaptorSettings(Component__IoT_Velmora_TUVO);
    takeParameterDescriptions(&IoT_Velmora_GetFactory);
    createChildren(children);
    ports_.poreset_button_in.setValue.bind<&Component__IoT_Velmora::poresetButton>(this);
    publishPorts(externalPorts(ports_).data());
    setInternalPorts(internal_.data());
    wirePorts(netlist);
    applyParameterValues();
}

Component__IoT_Velmora::~Component__IoT_Velmora() = default;

void Component__IoT_Velmora::poresetButton(ke::Signal::State state)
{
    if (diagnostics_ > buttonTraceLevel)
        message(std::string("Power-On Reset button ") + (state == ke::Signal::Set ? "Set" : "Clear") + "\n", Info);
    ports_.poreset_button_out.setValue(state);
}

ke::ComponentFactory* IoT_Velmora_GetFactory()
{
    return new (std::nothrow) ke::GeneratedComponentFactory<Component__IoT_Velmora>(
        target(), Component__IoT_Velmora::debugTable, Component__IoT_Velmora::children);
}

} // namespace IoT_Velmora_NMS
