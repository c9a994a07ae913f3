#include "gen/visualisation/component_visualisation_sdl2.h"

#include "gen/board/board_component_factory.h"
#include "gen/debug_adaptor_rows.h"

#include <new>

namespace IoT_Velmora_NMS {

namespace {

constexpr int64_t fullMin = ke::fullRangeMinimum;
constexpr int64_t fullMax = ke::fullRangeMaximum;

} // namespace

typedef Component__Visualisation_sdl2 Vis;

const ke::DebugParameterRow Component__Visualisation_sdl2::parameterRows[] = {
    {0x10000002, "cluster0_name", ke::parameterMember<&Vis::cluster0_name_>(), "Cluster0 name", 0, "", fullMin,
     fullMax, false, false},
    {0x10000003, "css_spec", ke::parameterMember<&Vis::css_spec_>(), "Platform specification displayed in window title",
     0, "Brelvany mid", fullMin, fullMax, false, false},
    {0x10000001, "disable_visualisation", ke::parameterMember<&Vis::disable_visualisation_>(),
     "Enable/disable visualisation", 0, "false", fullMin, fullMax, false, false},
    {0x10000004, "display_object", ke::parameterMember<&Vis::display_object_>(),
     "Display objects: LCD only (1), status only (2), or both (0)", 0, "0", 0, 2, false, false},
    {0x10000005, "display_poreset_button", ke::parameterMember<&Vis::display_poreset_button_>(),
     "Display power-on reset button", 0, "false", fullMin, fullMax, false, false},
    {0x10000006, "mcp_name", ke::parameterMember<&Vis::mcp_name_>(), "MCP name", 0, "MCP: Pravis-P7", fullMin, fullMax,
     false, false},
    {0x10000007, "num_cps", ke::parameterMember<&Vis::num_cps_>(), "Number of Control Processors", 1, "0x1", fullMin,
     fullMax, false, false},
    {0x10000008, "per_core_clock", ke::parameterMember<&Vis::per_core_clock_>(), "Per-core clock connection", 0,
     "false", fullMin, fullMax, false, false},
    {0x10000009, "scp_name", ke::parameterMember<&Vis::scp_name_>(), "SCP name", 0, "SCP: Pravis-P7", fullMin, fullMax,
     false, false},
    {0, nullptr, {}, nullptr, 0, nullptr, 0, 0, false, false},
};

const ke::DebugTable Component__Visualisation_sdl2::debugTable = {"Visualisation_sdl2", nullptr, parameterRows,
                                                                  nullptr};

Component__Visualisation_sdl2::Component__Visualisation_sdl2(const char* name, ke::SimulationContext* context,
                                                             const ke::Params& params)
    : KelvorComponent(name, context, params, nullptr, &debugTable)
{
    setDebugAdaptorSettings(Component__Visualisation_sdl2_TUVO);
    takeParameterDescriptions(&Visualisation_sdl2_GetFactory);
    publishPorts(externalPorts(ports_).data());
    applyParameterValues();
}

Component__Visualisation_sdl2::~Component__Visualisation_sdl2() = default;

ke::ComponentFactory* Visualisation_sdl2_GetFactory()
{
    static const eslapi::TUVOTargetInfo_t info = boardTargetInfo("Visualisation_sdl2");
    return new (std::nothrow)
        ke::GeneratedComponentFactory<Component__Visualisation_sdl2>(info, Component__Visualisation_sdl2::debugTable);
}

} // namespace IoT_Velmora_NMS
