#include "gen/onchip/component_ravik_soc.h"

#include "bus/bus_decoder_factory.h"
#include "bus/warning/warning_memory_factory.h"
#include "framework/debug_table.h"
#include "framework/generated_component_factory.h"
#include "framework/table_parameter_filter.h"
#include "gen/kit/debug_adaptor_rows.h"
#include "gen/kit/generated_properties.h"
#include "gen/onchip/component_ravik_ioregs.h"
#include "gen/onchip/component_ravik_sccregs.h"
#include "gen/system/component_ram_device.h"

#include <iostream>
#include <new>
#include <vector>

namespace IoT_Velmora_NMS {

namespace {

typedef Component__Ravik_SoC SoC;
constexpr uint32_t Int = eslapi::TUVO_PARAM_INT;
constexpr uint32_t Bool = eslapi::TUVO_PARAM_BOOL;
constexpr uint32_t Text = eslapi::TUVO_PARAM_STRING;
constexpr int64_t fullMin = ke::fullRangeMinimum;
constexpr int64_t fullMax = ke::fullRangeMaximum;


// ParameterFilter_stub_i2c_of_RAMDevice_to_Ravik_SoC and
// ParameterFilter_stub_i2s_of_RAMDevice_to_Ravik_SoC: one table, the block
// fixes both fill words of both stubs.
const ke::FilterRow stubFillFilter[] = {
    {"fill1", 0x90000011, Int,
     "Fill pattern 1, initialise memory at start of simulation with alternating fill1, fill2 pattern", fullMin,
     fullMax, 0xdfdfdfcf, "0xdfdfdfcf", false},
    {"fill2", 0x90000012, Int,
     "Fill pattern 2, initialise memory at start of simulation with alternating fill1, fill2 pattern", fullMin,
     fullMax, 0xcfdfdfdf, "0xcfdfdfdf", false},
    {nullptr, 0, 0, nullptr, 0, 0, 0, nullptr, false},
};

const ke::FilterRow ParameterFilter_reservedMem_of_WarningMemory_to_Ravik_SoC[] = {
    {"abort_on_reads", 0x900000b1, Bool, "Abort on reads (read 0 if false)", fullMin, fullMax, 0, "false", false},
    {"abort_on_writes", 0x900000b2, Bool, "Abort on writes (ignore if false)", fullMin, fullMax, 0, "false", false},
    {"warning", 0x900000b3, Text, "Warning string", fullMin, fullMax, 0, "Invalid access", false},
    {nullptr, 0, 0, nullptr, 0, 0, 0, nullptr, false},
};

const ke::ChildValue stubValues[] = {ke::fixedU64("fill1", 0), ke::fixedU64("fill2", 0), ke::endOfValues()};

const ke::ChildValue reservedValues[] = {
    ke::fixedText("warning", "Access to Host Master Expansion reserved memory region"),
    ke::fixedBool("abort_on_reads", true),
    ke::fixedBool("abort_on_writes", true),
    ke::endOfValues(),
};

const ke::DebugParameterRow parameterRows[] = {
    {0x10000000, "diagnostics", ke::parameterMember<&SoC::diagnostics>(), "Diagnostics", 0, "0", 0, 4, false, false},
    {0, nullptr, {}, nullptr, 0, nullptr, 0, 0, false, false},
};

const char description[] = "Ravik on-chip peripherals model";

const std::vector<KelvorComponent::PropertyEntry>& properties()
{
    static const std::vector<KelvorComponent::PropertyEntry> table =
        generatedProperties({"Ravik_SoC", "System", description, "", "unreleased", nullptr});
    return table;
}

const eslapi::TUVOTargetInfo_t& targetInfo()
{
    static const eslapi::TUVOTargetInfo_t info(0, "Ravik_SoC", "", "unreleased", description, "System", 1, 0, 0,
                                               nullptr, 0, nullptr, 0);
    return info;
}

} // namespace

const ke::DebugTable Component__Ravik_SoC::debugTable = {"Ravik_SoC", nullptr, parameterRows, nullptr};

const ke::ChildEntry Component__Ravik_SoC::children[] = {
    {"busdecoder", &pv::BusDecoderFactory::create},
    {"stub_i2c", &RAMDevice_GetFactory, &ke::makeTableFilter<stubFillFilter>, stubValues},
    {"stub_i2s", &RAMDevice_GetFactory, &ke::makeTableFilter<stubFillFilter>, stubValues},
    {"SCCRegs", &Ravik_SCCRegs_GetFactory},
    {"IORegs", &Ravik_IORegs_GetFactory},
    {"reservedMem", &WarningMemory_Factory::create,
     &ke::makeTableFilter<ParameterFilter_reservedMem_of_WarningMemory_to_Ravik_SoC>, reservedValues},
    {},
};

// The decoder takes the latest mapping first: the whole 32-bit space
// (row 2) covers the reserved window (row 1), and the four windows after
// it take precedence over both.
const KelvorComponent::Connection Component__Ravik_SoC::netlist[] = {
    {"pvbus_s", "busdecoder.pvbus_s", 1},
    addressRange("busdecoder", 0x40000000, 0x7FFFFFFF, 0x40000000, 0x7FFFFFFF, "reservedMem.pvbus"),
    addressRange("busdecoder", 0x00000000, 0xFFFFFFFF, 0x00000000, 0xFFFFFFFF, "pvbus_m"),
    addressRange("busdecoder", 0x40000000, 0x40000FFF, 0x000, 0xFFF, "SCCRegs.pvbus_s"),
    addressRange("busdecoder", 0x40010000, 0x40010FFF, 0x000, 0xFFF, "IORegs.pvbus_s"),
    addressRange("busdecoder", 0x40020000, 0x4002FFFF, 0x0000, 0xFFFF, "stub_i2s.pvbus"),
    addressRange("busdecoder", 0x40030000, 0x4003FFFF, 0x0000, 0xFFFF, "stub_i2c.pvbus"),
    {"soc_reset_in", "SCCRegs.scc_reset_in", 1},
    {"soc_reset_in", "IORegs.io_reset_in", 1},
    {nullptr, nullptr, 0},
};

Component__Ravik_SoC::Component__Ravik_SoC(const char* name, ke::SimulationContext* context,
                                           const ke::Params& params)
    : KelvorComponent(name, context, params, properties().data(), &debugTable)
{
    setDebugAdaptorSettings(Component__Ravik_SoC_TUVO);
    takeParameterDescriptions(&Ravik_SoC_GetFactory);
    createChildren(children);
    publishPorts(externalPorts(ports_).data());
    setAddressMapPort(addressable_);
    wirePorts(netlist);
    applyParameterValues();
}

Component__Ravik_SoC::~Component__Ravik_SoC() = default;

void Component__Ravik_SoC::onReset(int level)
{
    if (diagnostics > 3)
        std::cout << "Ravik_SoC::reset()" << std::endl;
    resetChildren(level);
}

ke::ComponentFactory* Ravik_SoC_GetFactory()
{
    return new (std::nothrow)
        ke::GeneratedComponentFactory<Component__Ravik_SoC>(targetInfo(), Component__Ravik_SoC::debugTable,
                                                            Component__Ravik_SoC::children);
}

} // namespace IoT_Velmora_NMS
