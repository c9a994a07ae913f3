#include "gen/extsys/component_ravik_external_system_harness_0.h"

#include "components/flash/flash_loader_component_factory.h"
#include "framework/table_parameter_filter.h"
#include "gen/board/board_component_factory.h"
#include "gen/board/component_intel_strata_flash_j3.h"
#include "gen/debug_adaptor_rows.h"

namespace IoT_Velmora_NMS {

namespace {

// The flash's size is the harness's: hidden from its parameters.
const ke::FilterRow ParameterFilter_extsys_flash_of_IntelStrataFlashJ3_to_Ravik_External_System_Harness_0[] = {
    {"size", 0x9000000E, eslapi::TUVO_PARAM_INT, "Memory Size", 0x40000, 0x100000000, 0x40000, "0x40000", false},
    {nullptr, 0, 0, nullptr, 0, 0, 0, nullptr, false},
};

const ke::ChildValue extsysFlashValues[] = {ke::fixedU64("size", 0x40000), ke::endOfValues()};

ke::ComponentFactory* flashLoaderFactory() { return FlashLoaderComponentFactory::create(); }
ke::ComponentFactory* busDecoderFactory() { return describedBusDecoderFactory(); }

} // namespace

const ke::ChildEntry Component__Ravik_External_System_Harness_0::children[] = {
    {"extsys_flash", &IntelStrataFlashJ3_GetFactory,
     &ke::makeTableFilter<ParameterFilter_extsys_flash_of_IntelStrataFlashJ3_to_Ravik_External_System_Harness_0>,
     extsysFlashValues},
    {"extsys_flashloader", &flashLoaderFactory},
    {"common_decoder", &busDecoderFactory},
    {},
};

const KelvorComponent::Connection Component__Ravik_External_System_Harness_0::wiring[] = {
    {"extsys_pvbus_s", "common_decoder.pvbus_s", 1},
    addressRange("common_decoder", 0x00000000, 0x0003FFFF, 0x00000000, 0x0003FFFF, "extsys_flash.pvbus"),
    {"extsys_flashloader.flash_device0", "extsys_flash.flashloader", 1},
    {nullptr, nullptr, 0},
};

Component__Ravik_External_System_Harness_0::Component__Ravik_External_System_Harness_0(const char* name, ke::SimulationContext* context,
                                                                                       const ke::Params& params)
    : KelvorComponent(name, context, params, nullptr)
{
    setDebugAdaptorSettings(Component__Ravik_External_System_Harness_0_TUVO);
    createChildren(children);
    publishPorts(externalPorts(ports_).data());
    setAddressMapPort(addressable_);
    wirePorts(wiring);
}

Component__Ravik_External_System_Harness_0::~Component__Ravik_External_System_Harness_0() = default;

ke::ComponentFactory* Ravik_External_System_Harness_0_GetFactory()
{
    static const eslapi::TUVOTargetInfo_t info = boardTargetInfo("Ravik_External_System_Harness_0");
    return newBoardFactory<Component__Ravik_External_System_Harness_0>(
        info, Component__Ravik_External_System_Harness_0::children);
}

} // namespace IoT_Velmora_NMS
