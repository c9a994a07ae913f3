#include "gen/onchip/component_zic_adaptor.h"

#include "bus/bus_decoder_factory.h"
#include "framework/debug_table.h"
#include "framework/generated_component_factory.h"
#include "framework/table_parameter_filter.h"
#include "gen/kit/debug_adaptor_rows.h"
#include "gen/kit/generated_properties.h"
#include "gen/onchip/component_dummy_peripheral.h"

#include <new>
#include <vector>

namespace IoT_Velmora_NMS {

namespace {

typedef Component__Zic_adaptor Z;
constexpr int64_t fullMin = ke::fullRangeMinimum;
constexpr int64_t fullMax = ke::fullRangeMaximum;

const char reservedText[] = "Access to reserved region of emulated-Zicv3 memory map";

const ke::FilterRow ParameterFilter_Zicv3_reserved_regions_of_DummyPeripheral_to_Zic_adaptor[] = {
    {"fail", 0x9000009E, eslapi::TUVO_PARAM_BOOL, "Abort all accesses", fullMin, fullMax, 0, "false", false},
    {"failmsg", 0x9000009F, eslapi::TUVO_PARAM_STRING, "String to print when 'fail'=true and access occurred",
     fullMin, fullMax, 0, "", false},
    {nullptr, 0, 0, nullptr, 0, 0, 0, nullptr, false},
};

const ke::ChildValue reservedValues[] = {ke::fixedBool("fail", true), ke::fixedText("failmsg", reservedText),
                                         ke::endOfValues()};

const ke::DebugParameterRow parameterRows[] = {
    {0x10000000, "diagnostics", ke::parameterMember<&Z::diagnostics>(), "Diagnostics", 0, "0", 0, 4, false, false},
    {0, nullptr, {}, nullptr, 0, nullptr, 0, 0, false, false},
};

const char description[] = "Adaptor for Zicv3->Zicv2 memory layout";

const std::vector<KelvorComponent::PropertyEntry>& properties()
{
    static const std::vector<KelvorComponent::PropertyEntry> table =
        generatedProperties({"Zic_adaptor", "Peripheral", description, "", "unreleased", nullptr});
    return table;
}

const eslapi::TUVOTargetInfo_t& targetInfo()
{
    static const eslapi::TUVOTargetInfo_t info(0, "Zic_adaptor", "", "unreleased", description, "Peripheral", 1, 0,
                                               0, nullptr, 0, nullptr, 0);
    return info;
}

constexpr const char* out = "pvbus_out";
constexpr const char* reserved = "Zicv3_reserved_regions.pvbus_s";

} // namespace

const ke::DebugTable Component__Zic_adaptor::debugTable = {"Zic_adaptor", nullptr, parameterRows, nullptr};

const ke::ChildEntry Component__Zic_adaptor::children[] = {
    {"decoder", &pv::BusDecoderFactory::create},
    {"Zicv3_reserved_regions", &DummyPeripheral_GetFactory,
     &ke::makeTableFilter<ParameterFilter_Zicv3_reserved_regions_of_DummyPeripheral_to_Zic_adaptor>,
     reservedValues},
    {},
};

// Source range in the emulated Zicv3 layout onto the target range: the
// seven Zicv2 pages, then the reserved regions around them.
const KelvorComponent::Connection Component__Zic_adaptor::wiring[] = {
    {"pvbus_in", "decoder.pvbus_s", 1},
    addressRange("decoder", 0x10000, 0x10FFF, 0x1000, 0x1FFF, out),
    addressRange("decoder", 0x2F000, 0x2FFFF, 0x2000, 0x2FFF, out),
    addressRange("decoder", 0x30000, 0x30FFF, 0x3000, 0x3FFF, out),
    addressRange("decoder", 0x4F000, 0x4FFFF, 0x4000, 0x4FFF, out),
    addressRange("decoder", 0x50000, 0x50FFF, 0x5000, 0x5FFF, out),
    addressRange("decoder", 0x6F000, 0x6FFFF, 0x6000, 0x6FFF, out),
    addressRange("decoder", 0x70000, 0x70FFF, 0x7000, 0x7FFF, out),
    addressRange("decoder", 0x00000, 0x0FFFF, 0x0000, 0xFFFF, reserved),
    addressRange("decoder", 0x11000, 0x2EFFF, 0x00000, 0x1DFFF, reserved),
    addressRange("decoder", 0x31000, 0x4EFFF, 0x00000, 0x1DFFF, reserved),
    addressRange("decoder", 0x51000, 0x6EFFF, 0x00000, 0x1DFFF, reserved),
    addressRange("decoder", 0x71000, 0x8FFFF, 0x00000, 0x1EFFF, reserved),
    {nullptr, nullptr, 0},
};

Component__Zic_adaptor::Component__Zic_adaptor(const char* name, ke::SimulationContext* context,
                                               const ke::Params& params)
    : KelvorComponent(name, context, params, properties().data(), &debugTable)
{
    setDebugAdaptorSettings(Component__Zic_adaptor_TUVO);
    takeParameterDescriptions(&Zic_adaptor_GetFactory);
    createChildren(children);
    publishPorts(externalPorts(ports_).data());
    setAddressMapPort(addressable_);
    wirePorts(wiring);
    applyParameterValues();
}

Component__Zic_adaptor::~Component__Zic_adaptor() = default;

ke::ComponentFactory* Zic_adaptor_GetFactory()
{
    return new (std::nothrow) ke::GeneratedComponentFactory<Component__Zic_adaptor>(
        targetInfo(), Component__Zic_adaptor::debugTable, Component__Zic_adaptor::children);
}

} // namespace IoT_Velmora_NMS
