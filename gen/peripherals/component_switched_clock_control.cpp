#include "gen/peripherals/component_switched_clock_control.h"

#include "components/clocks/clock_divider_factory.h"
#include "framework/debug_table.h"
#include "gen/kit/debug_adaptor_rows.h"
#include "gen/kit/board_component_factory.h"
#include "gen/peripherals/component_clock_gate.h"
#include "gen/peripherals/component_clock_selector.h"
#include "gen/peripherals/divider_ratio.h"

namespace IoT_Velmora_NMS {

const ke::DebugTable Component__SwitchedClockControl::debugTable = {"SwitchedClockControl", nullptr, nullptr,
                                                                    nullptr};

const KelvorComponent::ChildEntry Component__SwitchedClockControl::children[] = {
    {"clkDiv1", &ke::ClockDividerFactory_new, &ke::makeTableFilter<dividerRatioFilterRows>, unitDividerRatio},
    {"clkDiv2", &ke::ClockDividerFactory_new, &ke::makeTableFilter<dividerRatioFilterRows>, unitDividerRatio},
    {"clkSelect", &ClockSelector_GetFactory},
    {"clkGate", &ClockGate_GetFactory},
    {nullptr, nullptr},
};

const KelvorComponent::Connection Component__SwitchedClockControl::wiring[] = {
    {"refClk_in", "clkSelect.clk_in[0]", 1},
    {"sysClk_in", "clkDiv1.clk_in", 1},
    {"clkDivSys", "clkDiv1.rate", 1},
    {"clkDiv1.clk_out", "clkSelect.clk_in[1]", 1},
    {"xClk_in", "clkDiv2.clk_in", 1},
    {"clkDivExt", "clkDiv2.rate", 1},
    {"clkDiv2.clk_out", "clkSelect.clk_in[2]", 1},
    {"clkSel", "clkSelect.clk_sel_num", 1},
    {"clkSelect.clk_out", "clkGate.clk_in", 1},
    {"clkEnable", "clkGate.clk_enable", 1},
    {"clkGate.clk_out", "clk_out", 1},
    {"clkGate.halt", "halt", 1},
    {nullptr, nullptr, 0},
};

Component__SwitchedClockControl::Component__SwitchedClockControl(const char* name, ke::SimulationContext* context,
                                                                 const ke::Params& params)
    : KelvorComponent(name, context, params, nullptr, &debugTable)
{
    setDebugAdaptorSettings(Component__SwitchedClockControl_TUVO);
    createChildren(children);
    publishPorts(externalPorts(ports_).data());
    wirePorts(wiring);
    applyParameterValues();
}

Component__SwitchedClockControl::~Component__SwitchedClockControl() = default;

ke::ComponentFactory* SwitchedClockControl_GetFactory()
{
    static const eslapi::TUVOTargetInfo_t info = unreleasedTargetInfo(
        "SwitchedClockControl", "Clock control allows input selection, rate control and gating");
    return newBoardFactory<Component__SwitchedClockControl>(info, Component__SwitchedClockControl::debugTable,
                                                            Component__SwitchedClockControl::children);
}

} // namespace IoT_Velmora_NMS
