#include "gen/onchip/component_labeller.h"

#include "bus/mapper/pv_bus_modifier_factory.h"
#include "bus/mapper/remap_request.h"
#include "bus/transaction_attributes.h"
#include "framework/debug/product_version.h"
#include "framework/debug_table.h"
#include "framework/generated_component_factory.h"
#include "gen/kit/debug_adaptor_rows.h"
#include "gen/kit/generated_properties.h"

#include <new>
#include <vector>

namespace IoT_Velmora_NMS {

namespace {

typedef Component__Labeller L;

const ke::DebugParameterRow parameterRows[] = {
    {0x10000028, "label", ke::parameterMember<&L::label>(),
     "The label to apply to all transactions flowing through the labeller", 0, "0", 0, 65535, false, false},
    {0, nullptr, {}, nullptr, 0, nullptr, 0, 0, false, false},
};

const std::vector<KelvorComponent::PropertyEntry>& properties()
{
    static const std::vector<KelvorComponent::PropertyEntry> table =
        generatedProperties({"Labeller", "Bus", "", "", ke::productVersionText(), nullptr});
    return table;
}

const eslapi::TUVOTargetInfo_t& targetInfo()
{
    static const eslapi::TUVOTargetInfo_t info(0, "Labeller", "", ke::productVersionText(), "", "Bus", 1, 0, 0,
                                               nullptr, 0, nullptr, 0);
    return info;
}

} // namespace

const ke::DebugTable Component__Labeller::debugTable = {"Labeller", nullptr, parameterRows, nullptr};

const ke::ChildEntry Component__Labeller::children[] = {
    {"pvbusmodifier", &pv::PVBusModifierFactory::create},
    {},
};

const KelvorComponent::Connection Component__Labeller::wiring[] = {
    {"pvbus_s", "pvbusmodifier.pvbus_s", 1},
    {"pvbusmodifier.control", "mapper_control", 1},
    {"pvbusmodifier.pvbus_m", "pvbus_m", 1},
    {nullptr, nullptr, 0},
};

Component__Labeller::Component__Labeller(const char* name, ke::SimulationContext* context, const ke::Params& params)
    : KelvorComponent(name, context, params, properties().data(), &debugTable)
{
    setDebugAdaptorSettings(Component__Labeller_TUVO);
    takeParameterDescriptions(&Labeller_GetFactory);
    createChildren(children);
    ports_.mapper_control.remap.bind<&L::remap>(this);
    publishPorts(externalPorts(ports_).data());
    setInternalPorts(internalPorts_.data());
    wirePorts(wiring);
    applyParameterValues();
}

Component__Labeller::~Component__Labeller() = default;

uint32_t Component__Labeller::remap(pv::RemapRequest& request)
{
    // The channel's own record: the label travels with the transaction
    // downstream, and with every later access through a kept channel.
    if (pv::TransactionAttributes* attributes = request.channelAttributes) {
        const uint32_t id = static_cast<uint32_t>(attributes->identifier);
        attributes->identifier = static_cast<int32_t>((uint32_t(label) << 16) | (id & 0xFFFFu));
    }
    return 0;
}

ke::ComponentFactory* Labeller_GetFactory()
{
    return new (std::nothrow) ke::GeneratedComponentFactory<Component__Labeller>(
        targetInfo(), Component__Labeller::debugTable, Component__Labeller::children);
}

} // namespace IoT_Velmora_NMS
