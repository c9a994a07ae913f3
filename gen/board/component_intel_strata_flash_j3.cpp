#include "gen/board/component_intel_strata_flash_j3.h"

#include "gen/board/board_component_factory.h"
#include "gen/debug_adaptor_rows.h"

#include <new>

namespace IoT_Velmora_NMS {

const ke::DebugParameterRow Component__IntelStrataFlashJ3::parameterRows[] = {
    {0x1000000E, "size", ke::parameterMember<&Component__IntelStrataFlashJ3::size_>(), "Memory Size", 0x40000,
     "0x40000", 0x40000, 0x100000000, false, false},
    {0x1000000D, "enable_read_status_logic",
     ke::parameterMember<&Component__IntelStrataFlashJ3::enable_read_status_logic_>(),
     "Enables logic to handle the status register reads as per the '3 Volt Intel StrataFlash Memory' specification",
     0, "false", ke::fullRangeMinimum, ke::fullRangeMaximum, false, false},
    {0, nullptr, {}, nullptr, 0, nullptr, 0, 0, false, false},
};

const ke::DebugTable Component__IntelStrataFlashJ3::debugTable = {"IntelStrataFlashJ3", nullptr, parameterRows,
                                                                  nullptr};

Component__IntelStrataFlashJ3::Component__IntelStrataFlashJ3(const char* name, ke::SimulationContext* context, const ke::Params& params)
    : KelvorComponent(name, context, params, nullptr, &debugTable),
      size_(static_cast<uint64_t>(params.getIntInRange("size", 0x40000, 0x40000, 0x100000000))),
      enable_read_status_logic_(params.getBoolDefault("enable_read_status_logic", false))
{
    setDebugAdaptorSettings(Component__IntelStrataFlashJ3_TUVO);
    takeParameterDescriptions(&IntelStrataFlashJ3_GetFactory);
    publishPorts(externalPorts(ports_).data());
    applyParameterValues();
}

Component__IntelStrataFlashJ3::~Component__IntelStrataFlashJ3() = default;

ke::ComponentFactory* IntelStrataFlashJ3_GetFactory()
{
    static const eslapi::TUVOTargetInfo_t info = boardTargetInfo("IntelStrataFlashJ3");
    return new (std::nothrow)
        ke::GeneratedComponentFactory<Component__IntelStrataFlashJ3>(info, Component__IntelStrataFlashJ3::debugTable);
}

} // namespace IoT_Velmora_NMS
