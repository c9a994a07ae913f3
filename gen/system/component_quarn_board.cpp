#include "gen/system/component_quarn_board.h"

#include "bus/bus_decoder_factory.h"
#include "bus/mapper/pv_bus_mapper_factory.h"
#include "bus/mapper/remap_request.h"
#include "components/clocks/clock_divider_factory.h"
#include "components/clocks/scheduler_component_factory0.h"
#include "components/flash/flash_loader_component_factory.h"
#include "components/network/hostbridge/host_bridge_component_factory.h"
#include "components/network/smsc/smsc_factory.h"
#include "framework/basic_component_factory.h"
#include "framework/debug/product_version.h"
#include "framework/generated_component_factory.h"
#include "framework/static_description.h"
#include "framework/table_parameter_filter.h"
#include "gen/board/component_fenrik_mci.h"
#include "gen/board/component_intel_strata_flash_j3.h"
#include "gen/board/component_mmc.h"
#include "gen/board/component_odun_kmi.h"
#include "gen/board/component_ps2_keyboard.h"
#include "gen/board/component_wyvel_watchdog.h"
#include "gen/kit/board_component_factory.h"
#include "gen/kit/generated_properties.h"
#include "gen/system/component_ram_device.h"
#include "gen/kit/debug_adaptor_rows.h"

#include <new>

namespace IoT_Velmora_NMS {

namespace {

constexpr uint32_t Int = eslapi::TUVO_PARAM_INT;
constexpr uint32_t Bool = eslapi::TUVO_PARAM_BOOL;
constexpr int64_t fullMin = ke::fullRangeMinimum;
constexpr int64_t fullMax = ke::fullRangeMaximum;

const char* const description = "Components available on board for IoT model";

const std::vector<KelvorComponent::PropertyEntry>& properties()
{
    static const std::vector<KelvorComponent::PropertyEntry> rows =
        generatedProperties({"Quarn_Board", "System", description, "", "unreleased", nullptr});
    return rows;
}

const eslapi::TUVOTargetInfo_t& target()
{
    static const eslapi::TUVOTargetInfo_t info(0, "Quarn_Board", "", "unreleased", description, "System", 4, 0, 0,
                                               nullptr, 0, nullptr, 0);
    return info;
}

// Above this level the card-present changes are reported.
constexpr uint32_t traceLevel = 3;
// Output 0 of a mapper is its memory; this answer routes elsewhere.
constexpr uint32_t notRouted = 0xFFFFFFFF;

// The master clock's factory describes nothing of its own; the board lists
// it as a child under this type.
const ke::StaticDescription masterClockDescription({"MasterClock", ke::productVersionText(), "", ""});

ke::ComponentFactory* described(ke::ComponentFactory* factory, const ke::StaticDescription& description)
{
    if (factory != nullptr && factory->getInstanceInfoCount() == 0)
        description.publish(static_cast<ke::BasicComponentFactory&>(*factory));
    return factory;
}

ke::ComponentFactory* busDecoderFactory() { return describedBusDecoderFactory(); }
ke::ComponentFactory* busMapperFactory() { return describedBusMapperFactory(); }
ke::ComponentFactory* flashLoaderFactory() { return FlashLoaderComponentFactory::create(); }
ke::ComponentFactory* masterClockFactory()
{
    return described(ke::SchedulerComponentFactory0_new<ke::MasterClock>(), masterClockDescription);
}
ke::ComponentFactory* clockDividerFactory() { return ke::ClockDividerFactory_new(); }
ke::ComponentFactory* smscFactory() { return SMSC_Factory::create(); }
ke::ComponentFactory* hostBridgeFactory() { return HostBridgeComponentFactory::create(); }

const char* const multiplierText =
    "Clock Rate Multiplier. This parameter is not exposed via TUVO and can only be set in Ponto";
const char* const dividerText =
    "Clock Rate Divider. This parameter is not exposed via TUVO and can only be set in Ponto";

constexpr ke::FilterRow endOfFilter = {nullptr, 0, 0, nullptr, 0, 0, 0, nullptr, false};

const ke::FilterRow ParameterFilter_flash0_of_IntelStrataFlashJ3_to_Quarn_Board[] = {
    {"enable_read_status_logic", 0x9000000D, Bool,
     "Enables logic to handle the status register reads as per the '3 Volt Intel StrataFlash Memory' specification",
     fullMin, fullMax, 0, "false", false},
    {"size", 0x9000000E, Int, "Memory Size", 0x40000, 0x100000000, 0x40000, "0x40000", false},
    endOfFilter,
};
const ke::FilterRow ParameterFilter_sram_of_RAMDevice_to_Quarn_Board[] = {
    {"size", 0x9000000E, Int, "Memory Size", fullMin, fullMax, 0x100000000, "0x100000000", false},
    endOfFilter,
};
const ke::FilterRow ParameterFilter_dram_of_RAMDevice_to_Quarn_Board[] = {
    {"size", 0x9000000E, Int, "Memory Size", fullMin, fullMax, 0x100000000, "0x100000000", false},
    endOfFilter,
};
// The seven dividers' filters differ only in the class they name.
const ke::FilterRow ParameterFilter_clock32k_of_ClockDivider_to_Quarn_Board[] = {
    {"mul", 0x9000000F, Int, multiplierText, fullMin, fullMax, 1, "1", false},
    endOfFilter,
};
const ke::FilterRow* const ParameterFilter_clock1MHz_of_ClockDivider_to_Quarn_Board =
    ParameterFilter_clock32k_of_ClockDivider_to_Quarn_Board;
const ke::FilterRow* const ParameterFilter_clock32MHz_of_ClockDivider_to_Quarn_Board =
    ParameterFilter_clock32k_of_ClockDivider_to_Quarn_Board;
const ke::FilterRow* const ParameterFilter_clock100Hz_of_ClockDivider_to_Quarn_Board =
    ParameterFilter_clock32k_of_ClockDivider_to_Quarn_Board;
const ke::FilterRow* const ParameterFilter_clock50Hz_of_ClockDivider_to_Quarn_Board =
    ParameterFilter_clock32k_of_ClockDivider_to_Quarn_Board;
const ke::FilterRow* const ParameterFilter_clock24MHz_of_ClockDivider_to_Quarn_Board =
    ParameterFilter_clock32k_of_ClockDivider_to_Quarn_Board;
const ke::FilterRow ParameterFilter_clockRef_of_ClockDivider_to_Quarn_Board[] = {
    {"div", 0x90000010, Int, dividerText, fullMin, fullMax, 1, "1", false},
    {"mul", 0x5000000F, Int, multiplierText, fullMin, fullMax, 1, "1", false},
    endOfFilter,
};

template <const ke::FilterRow* const* Rows>
ParameterFilter* makeSharedFilter()
{
    return new ke::TableParameterFilter(*Rows);
}

const ke::ChildValue flash0Values[] = {ke::fixedU64("size", 0x4000000), ke::fixedBool("enable_read_status_logic", true),
                                       ke::endOfValues()};
const ke::ChildValue sramValues[] = {ke::fixedU64("size", 0x2000000), ke::endOfValues()};
const ke::ChildValue dramValues[] = {ke::fixedU64("size", 0x80000000), ke::endOfValues()};
const ke::ChildValue clock32kValues[] = {ke::fixedU64("mul", 32768), ke::endOfValues()};
const ke::ChildValue clock1MHzValues[] = {ke::fixedU64("mul", 1000000), ke::endOfValues()};
const ke::ChildValue clock32MHzValues[] = {ke::fixedU64("mul", 32000000), ke::endOfValues()};
const ke::ChildValue clock100HzValues[] = {ke::fixedU64("mul", 100), ke::endOfValues()};
const ke::ChildValue clock50HzValues[] = {ke::fixedU64("mul", 50), ke::endOfValues()};
const ke::ChildValue clock24MHzValues[] = {ke::fixedU64("mul", 24000000), ke::endOfValues()};
const ke::ChildValue clockRefValues[] = {ke::boundTo("mul", "ref_clk_frequency", ke::ChildValueForm::U64),
                                         ke::fixedU64("div", 1), ke::endOfValues()};

} // namespace

const ke::ChildEntry Component__Quarn_Board::children[] = {
    {"busdecoder", &busDecoderFactory},
    {"flash0", &IntelStrataFlashJ3_GetFactory,
     &ke::makeTableFilter<ParameterFilter_flash0_of_IntelStrataFlashJ3_to_Quarn_Board>, flash0Values},
    {"flashloader0", &flashLoaderFactory},
    {"flash0_busmapper", &busMapperFactory},
    {"sram", &RAMDevice_GetFactory, &ke::makeTableFilter<ParameterFilter_sram_of_RAMDevice_to_Quarn_Board>,
     sramValues},
    {"sram_busmapper", &busMapperFactory},
    {"dram", &RAMDevice_GetFactory, &ke::makeTableFilter<ParameterFilter_dram_of_RAMDevice_to_Quarn_Board>,
     dramValues},
    {"clock", &masterClockFactory},
    {"clock32k", &clockDividerFactory, &ke::makeTableFilter<ParameterFilter_clock32k_of_ClockDivider_to_Quarn_Board>,
     clock32kValues},
    {"clock1MHz", &clockDividerFactory, &makeSharedFilter<&ParameterFilter_clock1MHz_of_ClockDivider_to_Quarn_Board>,
     clock1MHzValues},
    {"clock32MHz", &clockDividerFactory,
     &makeSharedFilter<&ParameterFilter_clock32MHz_of_ClockDivider_to_Quarn_Board>, clock32MHzValues},
    {"clock100Hz", &clockDividerFactory,
     &makeSharedFilter<&ParameterFilter_clock100Hz_of_ClockDivider_to_Quarn_Board>, clock100HzValues},
    {"clock50Hz", &clockDividerFactory, &makeSharedFilter<&ParameterFilter_clock50Hz_of_ClockDivider_to_Quarn_Board>,
     clock50HzValues},
    {"clock24MHz", &clockDividerFactory,
     &makeSharedFilter<&ParameterFilter_clock24MHz_of_ClockDivider_to_Quarn_Board>, clock24MHzValues},
    {"clockRef", &clockDividerFactory, &ke::makeTableFilter<ParameterFilter_clockRef_of_ClockDivider_to_Quarn_Board>,
     clockRefValues},
    {"wyvel_watchdog", &Wyvel_Watchdog_GetFactory},
    {"ps2keyboard", &PS2Keyboard_GetFactory},
    {"odun_kmi0", &Odun_KMI_GetFactory},
    {"msd_config", &Fenrik_MCI_GetFactory},
    {"msd_mmc", &MMC_GetFactory},
    {"smsc_91c111", &smscFactory},
    {"hostbridge", &hostBridgeFactory},
    {},
};

const KelvorComponent::Connection Component__Quarn_Board::wiring[] = {
    // wirePorts_0: the clock tree
    {"clock.clk_out", "master_clock", 1},
    {"clock.clk_out", "clock32k.clk_in", 1},
    {"clock.clk_out", "clock1MHz.clk_in", 1},
    {"clock.clk_out", "clock32MHz.clk_in", 1},
    {"clock.clk_out", "clock100Hz.clk_in", 1},
    {"clock.clk_out", "clock50Hz.clk_in", 1},
    {"clock.clk_out", "clockRef.clk_in", 1},
    {"clock.clk_out", "clock24MHz.clk_in", 1},
    {"clock32k.clk_out", "S32KCLK", 1},
    {"clockRef.clk_out", "REFCLK", 1},
    {"clock50Hz.clk_out", "clk50Hz", 1},
    // wirePorts_1: watchdog and card clocks, reset, bus input, flash and SRAM paths
    {"clock1MHz.clk_out", "wyvel_watchdog.clk_in", 1},
    {"clock24MHz.clk_out", "msd_mmc.clk_in", 1},
    {"wyvel_watchdog.reset_out", "watchdog_reset_out", 1},
    {"reset_in", "wyvel_watchdog.reset_in", 1},
    {"pvbus_s", "busdecoder.pvbus_s", 1},
    addressRange("busdecoder", 0x08000000, 0x0BFFFFFF, 0x00000000, 0x03FFFFFF, "flash0_busmapper.pvbus_s"),
    {"flash0_busmapper.pvbus_m[0]", "flash0.pvbus", 1},
    {"flash0_busmapper.control", "flash_remap_control", 1},
    {"flashloader0.flash_device0", "flash0.flashloader", 1},
    addressRange("busdecoder", 0x02000000, 0x03FFFFFF, 0x00000000, 0x01FFFFFF, "sram_busmapper.pvbus_s"),
    // wirePorts_2: SRAM path end, DRAM, ethernet, card interface
    {"sram_busmapper.pvbus_m[0]", "sram.pvbus", 1},
    {"sram_busmapper.control", "sram_remap_control", 1},
    addressRange("busdecoder", 0x80000000, 0xFFFFFFFF, 0x00000000, 0x7FFFFFFF, "dram.pvbus"),
    addressRange("busdecoder", 0x40100000, 0x401FFFFF, 0x00000000, 0x000FFFFF, "smsc_91c111.pvbus"),
    {"smsc_91c111.intr", "smsc_91c111_intr", 1},
    {"clock32MHz.clk_out", "smsc_91c111.clock", 1},
    {"smsc_91c111.eth", "hostbridge.eth", 1},
    {"smsc_91c111.state", "hostbridge.state", 1},
    addressRange("busdecoder", 0x40300000, 0x4030FFFF, 0x00000000, 0x0000FFFF, "msd_config.pvbus"),
    {"msd_config.mmc_m", "msd_mmc.mmc", 1},
    // wirePorts_3: card-present, card-interface interrupts, keyboard
    {"msd_mmc.card_present", "mmc_present_in", 1},
    {"msd_config.MCIINTR[0]", "mci_intr", 1},
    {"msd_config.MCIINTR[1]", "mci_intr", 1},
    {"clock32MHz.clk_out", "ps2keyboard.clk_in", 1},
    {"ps2keyboard.ps2", "odun_kmi0.ps2device", 1},
    {"keyboard", "ps2keyboard.keyboard", 1},
    {nullptr, nullptr, 0},
};

const ke::DebugParameterRow Component__Quarn_Board::parameterRows[] = {
    {0x10000000, "diagnostics", ke::parameterMember<&Component__Quarn_Board::diagnostics_>(), "Diagnostics", 0, "0", 0,
     4, false, false},
    {0x1000000A, "ref_clk_frequency", ke::parameterMember<&Component__Quarn_Board::ref_clk_frequency_>(),
     "Reference clock frequency in Hz: default 50MHz", 50000000, "50000000", 25000000, 1000000000, false, false},
    {0x1000000B, "xnvm_size", ke::parameterMember<&Component__Quarn_Board::xnvm_size_>(),
     "Onchip Non-volatile memory Size (MB): 4, 8, 16, 32, 64 supported", 8, "8", 4, 64, false, false},
    {0x1000000C, "cvm_size", ke::parameterMember<&Component__Quarn_Board::cvm_size_>(),
     "Onchip Volatile Memory Size (MB): 4, 8, 16, 32 supported", 32, "32", 4, 32, false, false},
    {0, nullptr, {}, nullptr, 0, nullptr, 0, 0, false, false},
};

const ke::DebugTable Component__Quarn_Board::debugTable = {"Quarn_Board", nullptr, parameterRows, nullptr};

Component__Quarn_Board::Component__Quarn_Board(const char* name, ke::SimulationContext* context,
                                               const ke::Params& params)
    : KelvorComponent(name, context, params, properties().data(), &debugTable),
      diagnostics_(static_cast<uint32_t>(params.getIntInRange("diagnostics", 0, 0, 4))),
      ref_clk_frequency_(static_cast<uint32_t>(params.getIntInRange("ref_clk_frequency", 50000000, 25000000,
                                                                    1000000000))),
      xnvm_size_(static_cast<uint32_t>(params.getIntInRange("xnvm_size", 8, 4, 64))),
      cvm_size_(static_cast<uint32_t>(params.getIntInRange("cvm_size", 32, 4, 32))),
      internal_(internalPorts(ports_))
{
    setDebugAdaptorSettings(Component__Quarn_Board_TUVO);
    takeParameterDescriptions(&Quarn_Board_GetFactory);
    createChildren(children);
    ports_.mapper_control0.remap.bind<&Component__Quarn_Board::flashRemap>(this);
    ports_.mapper_control1.remap.bind<&Component__Quarn_Board::sramRemap>(this);
    ports_.state_signal.setValue.bind<&Component__Quarn_Board::mmcPresent>(this);
    publishPorts(externalPorts(ports_).data());
    setInternalPorts(internal_.data());
    setAddressMapPort(addressable_);
    wirePorts(wiring);
    applyParameterValues();
}

Component__Quarn_Board::~Component__Quarn_Board() = default;

uint32_t Component__Quarn_Board::flashRemap(pv::RemapRequest& request)
{
    return request.address < (static_cast<uint64_t>(xnvm_size_) << 20) ? 0 : notRouted;
}

uint32_t Component__Quarn_Board::sramRemap(pv::RemapRequest& request)
{
    return request.address < (static_cast<uint64_t>(cvm_size_) << 20) ? 0 : notRouted;
}

void Component__Quarn_Board::mmcPresent(ke::Signal::State state)
{
    mmc_present_ = state == ke::Signal::Set;
    if (diagnostics_ > traceLevel)
        message(ke::getRelativeHierarchicalName(*this) + ": mmc_present set to " + (mmc_present_ ? "1" : "0") + "\n",
                Info);
}

ke::ComponentFactory* Quarn_Board_GetFactory()
{
    return new (std::nothrow) ke::GeneratedComponentFactory<Component__Quarn_Board>(
        target(), Component__Quarn_Board::debugTable, Component__Quarn_Board::children);
}

} // namespace IoT_Velmora_NMS
