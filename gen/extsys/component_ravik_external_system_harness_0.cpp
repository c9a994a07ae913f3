#include "gen/extsys/component_ravik_external_system_harness_0.h"

#include "components/flash/flash_loader_component_factory.h"
#include "components/mailbox/mailov2_component_factory.h"
#include "framework/child_entry.h"
#include "framework/debug_table.h"
#include "gen/board/component_intel_strata_flash_j3.h"
#include "gen/kit/debug_adaptor_rows.h"
#include "gen/extsys/ravik_external_system_filters.h"
#include "gen/kit/board_component_factory.h"
#include "gen/kit/generated_properties.h"

namespace IoT_Velmora_NMS {

namespace {

typedef Component__Ravik_External_System_Harness_0 C;
using ke::endOfValues;
using ke::fixedU64;
using ke::makeTableFilter;

ke::ComponentFactory* busDecoderFactory() { return describedBusDecoderFactory(); }

const std::vector<KelvorComponent::PropertyEntry>& properties()
{
    static const std::vector<KelvorComponent::PropertyEntry> rows =
        generatedProperties({"Ravik_External_System_Harness_0", "", "", "", "1.0", nullptr});
    return rows;
}

const ke::ChildValue flashValues[] = {fixedU64("size", 0x40000), endOfValues()};
// The product id is 118 (0x76) in every composition that fixes it.
const ke::ChildValue mailoValues[] = {fixedU64("NUM_CH", 4), fixedU64("minor_revision", 1),
                                      fixedU64("product_id", 118), endOfValues()};

} // namespace

const ke::DebugParameterRow Component__Ravik_External_System_Harness_0::parameterRows[] = {
    {0x10000000, "diagnostics", ke::parameterMember<&C::diagnostics_>(), "Diagnostics", 0, "0", 0, 4, false, false},
    {0, nullptr, {}, nullptr, 0, nullptr, 0, 0, false, false},
};

const ke::DebugTable Component__Ravik_External_System_Harness_0::debugTable = {"Ravik_External_System_Harness_0",
                                                                               nullptr, parameterRows, nullptr};

// ---- the eight children, in creation order ----

const KelvorComponent::ChildEntry Component__Ravik_External_System_Harness_0::children[] = {
    {"extsys_flash", &IntelStrataFlashJ3_GetFactory,
     &makeTableFilter<ParameterFilter_extsys_flash_of_IntelStrataFlashJ3_to_Ravik_External_System_Harness_0>,
     flashValues},
    {"extsys_flashloader", &FlashLoaderComponentFactory::create},
    {"common_decoder", &busDecoderFactory},
    {"mailo_busdecoder", &busDecoderFactory},
    {"extsys_to_host_mailo_s", &Mailov2ComponentFactory::create,
     &makeTableFilter<
         ParameterFilter_extsys_to_host_mailo_s_of_MessageHandlingUnitV2_to_Ravik_External_System_Harness_0>,
     mailoValues},
    {"extsys_to_host_mailo_ns", &Mailov2ComponentFactory::create,
     &makeTableFilter<
         ParameterFilter_extsys_to_host_mailo_ns_of_MessageHandlingUnitV2_to_Ravik_External_System_Harness_0>,
     mailoValues},
    {"extsys_to_se_mailo_s", &Mailov2ComponentFactory::create,
     &makeTableFilter<
         ParameterFilter_extsys_to_se_mailo_s_of_MessageHandlingUnitV2_to_Ravik_External_System_Harness_0>,
     mailoValues},
    {"extsys_to_se_mailo_ns", &Mailov2ComponentFactory::create,
     &makeTableFilter<
         ParameterFilter_extsys_to_se_mailo_ns_of_MessageHandlingUnitV2_to_Ravik_External_System_Harness_0>,
     mailoValues},
    {nullptr, nullptr},
};

// ---- the netlist in wiring order: 21 connections and 16 address ranges ----

const KelvorComponent::Connection Component__Ravik_External_System_Harness_0::wiring[] = {
    // Group 1: the processor's bus, the flash and the host side.
    {"extsys_pvbus_s", "common_decoder.pvbus_s", 1},
    KelvorComponent::addressRange("common_decoder", 0x00000000, 0x0003FFFF, 0x00000000, 0x0003FFFF, "extsys_flash.pvbus"),
    {"extsys_flashloader.flash_device0", "extsys_flash.flashloader", 1},
    KelvorComponent::addressRange("common_decoder", 0x40110000, 0x40110FFF, 0x000, 0xFFF, "extsys_to_host_mailo_s.pvbus_s_snd"),
    KelvorComponent::addressRange("common_decoder", 0x40130000, 0x40130FFF, 0x000, 0xFFF, "extsys_to_host_mailo_ns.pvbus_s_snd"),
    KelvorComponent::addressRange("common_decoder", 0x40100000, 0x40100FFF, 0x40100000, 0x40100FFF, "extsys_to_host_pvbus_m"),
    KelvorComponent::addressRange("common_decoder", 0x40120000, 0x40120FFF, 0x40120000, 0x40120FFF, "extsys_to_host_pvbus_m"),
    KelvorComponent::addressRange("common_decoder", 0x60000000, 0x9FFFFFFF, 0x60000000, 0x9FFFFFFF, "extsys_to_host_pvbus_m"),
    KelvorComponent::addressRange("common_decoder", 0xA0010000, 0xDFFFFFFF, 0xA0010000, 0xDFFFFFFF, "extsys_to_host_pvbus_m"),
    KelvorComponent::addressRange("common_decoder", 0x00040000, 0x1FFFFFFF, 0x00040000, 0x1FFFFFFF, "extsys_to_host_pvbus_m"),
    {"host_to_extsys_pvbus_s", "mailo_busdecoder.pvbus_s", 1},
    // Group 2: the host-facing units.
    KelvorComponent::addressRange("mailo_busdecoder", 0x1B010000, 0x1B01FFFF, 0x0000, 0xFFFF, "extsys_to_host_mailo_s.pvbus_s_rec"),
    KelvorComponent::addressRange("mailo_busdecoder", 0x1B030000, 0x1B03FFFF, 0x0000, 0xFFFF, "extsys_to_host_mailo_ns.pvbus_s_rec"),
    {"extsys_to_host_mailo_s.mailo_combined_irq", "extsys_to_host_mailo0_intr_rec_m", 1},
    {"extsys_to_host_mailo_ns.mailo_combined_irq", "extsys_to_host_mailo1_intr_rec_m", 1},
    {"extsys_to_host_mailo_s.snd_combined_irq", "extsys_mailo0_irq_m[0]", 1},
    {"extsys_to_host_mailo_ns.snd_combined_irq", "extsys_mailo1_irq_m[0]", 1},
    {"extsys_harness_reset", "extsys_to_host_mailo_s.reset_snd", 1},
    {"extsys_harness_reset", "extsys_to_host_mailo_ns.reset_snd", 1},
    {"host_mailo_reset", "extsys_to_host_mailo_s.reset_rec", 1},
    {"host_mailo_reset", "extsys_to_host_mailo_ns.reset_rec", 1},
    // Group 3: the enclave-facing units.
    KelvorComponent::addressRange("common_decoder", 0x40150000, 0x40150FFF, 0x000, 0xFFF, "extsys_to_se_mailo_s.pvbus_s_snd"),
    KelvorComponent::addressRange("common_decoder", 0x40170000, 0x40170FFF, 0x000, 0xFFF, "extsys_to_se_mailo_ns.pvbus_s_snd"),
    KelvorComponent::addressRange("common_decoder", 0x40140000, 0x40140FFF, 0x40140000, 0x40140FFF, "extsys_to_se_pvbus_m"),
    KelvorComponent::addressRange("common_decoder", 0x40160000, 0x40160FFF, 0x40160000, 0x40160FFF, "extsys_to_se_pvbus_m"),
    {"se_to_extsys_pvbus_s", "mailo_busdecoder.pvbus_s", 1},
    KelvorComponent::addressRange("mailo_busdecoder", 0x50011000, 0x50011FFF, 0x000, 0xFFF, "extsys_to_se_mailo_s.pvbus_s_rec"),
    KelvorComponent::addressRange("mailo_busdecoder", 0x50013000, 0x50013FFF, 0x000, 0xFFF, "extsys_to_se_mailo_ns.pvbus_s_rec"),
    {"extsys_to_se_mailo_s.mailo_combined_irq", "extsys_to_se_mailo0_intr_rec_m", 1},
    {"extsys_to_se_mailo_ns.mailo_combined_irq", "extsys_to_se_mailo1_intr_rec_m", 1},
    {"extsys_to_se_mailo_s.snd_combined_irq", "extsys_mailo0_irq_m[1]", 1},
    // Group 4: the remaining interrupt and the resets.
    {"extsys_to_se_mailo_ns.snd_combined_irq", "extsys_mailo1_irq_m[1]", 1},
    {"extsys_harness_reset", "extsys_to_se_mailo_s.reset_snd", 1},
    {"extsys_harness_reset", "extsys_to_se_mailo_ns.reset_snd", 1},
    {"se_mailo_reset", "extsys_to_se_mailo_s.reset_rec", 1},
    {"se_mailo_reset", "extsys_to_se_mailo_ns.reset_rec", 1},
    {"extsys_harness_reset", "extsys_mailo_reset", 1},
    {nullptr, nullptr, 0},
};

Component__Ravik_External_System_Harness_0::Component__Ravik_External_System_Harness_0(
    const char* name, ke::SimulationContext* context, const ke::Params& params)
    : KelvorComponent(name, context, params, properties().data(), &debugTable),
      diagnostics_(static_cast<uint32_t>(params.getIntInRange("diagnostics", 0, 0, 4)))
{
    setDebugAdaptorSettings(Component__Ravik_External_System_Harness_0_TUVO);
    takeParameterDescriptions(&Ravik_External_System_Harness_0_GetFactory);
    createChildren(children);
    publishPorts(externalPorts(ports_).data());
    setAddressMapPort(addressable_);
    wirePorts(wiring);
    applyParameterValues();
}

Component__Ravik_External_System_Harness_0::~Component__Ravik_External_System_Harness_0() = default;

ke::ComponentFactory* Ravik_External_System_Harness_0_GetFactory()
{
    static const eslapi::TUVOTargetInfo_t info(0, "Ravik_External_System_Harness_0", "", "1.0", "", "", 0, false, 0,
                                               nullptr, 0, nullptr, false);
    return newBoardFactory<Component__Ravik_External_System_Harness_0>(
        info, Component__Ravik_External_System_Harness_0::debugTable, Component__Ravik_External_System_Harness_0::children);
}

} // namespace IoT_Velmora_NMS
