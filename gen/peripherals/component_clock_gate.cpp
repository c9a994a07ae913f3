#include "gen/peripherals/component_clock_gate.h"

#include <iostream>

#include "components/clocks/clock_divider_factory.h"
#include "framework/debug_table.h"
#include "framework/node.h"
#include "gen/kit/debug_adaptor_rows.h"
#include "gen/kit/board_component_factory.h"
#include "gen/peripherals/divider_ratio.h"

namespace IoT_Velmora_NMS {

const ke::DebugParameterRow Component__ClockGate::parameterRows[] = {
    {0x10000000, "diagnostics", ke::parameterMember<&Component__ClockGate::diagnostics_>(), "Diagnostics", 0, "0", 0,
     4, false, false},
    {0, nullptr, {}, nullptr, 0, nullptr, 0, 0, false, false},
};

const ke::DebugTable Component__ClockGate::debugTable = {"ClockGate", nullptr, parameterRows, nullptr};

// No filter: the divider keeps the ratio given to it until the first
// clk_enable.
const KelvorComponent::ChildEntry Component__ClockGate::children[] = {
    {"divider", &ke::ClockDividerFactory_new},
    {nullptr, nullptr},
};

const KelvorComponent::Connection Component__ClockGate::wiring[] = {
    {"clk_in", "divider.clk_in", 1},
    {"divider.clk_out", "clk_out", 1},
    {"clk_rate_control", "divider.rate", 1},
    {nullptr, nullptr, 0},
};

Component__ClockGate::Component__ClockGate(const char* name, ke::SimulationContext* context,
                                           const ke::Params& params)
    : KelvorComponent(name, context, params, nullptr, &debugTable), internal_(internalPorts(ports_))
{
    setDebugAdaptorSettings(Component__ClockGate_TUVO);
    takeParameterDescriptions(&ClockGate_GetFactory);
    createChildren(children);
    ports_.clk_enable.setValue.bind<&Component__ClockGate::enable>(this);
    publishPorts(externalPorts(ports_).data());
    setInternalPorts(internal_.data());
    wirePorts(wiring);
    applyParameterValues();
}

Component__ClockGate::~Component__ClockGate() = default;

void Component__ClockGate::enable(ke::Signal::State state)
{
    const std::string name = ke::getRelativeHierarchicalName(*this);
    const bool set = state == ke::Signal::Set;
    if (diagnostics_ > 0)
        std::cout << name << "::clk_enable " << (set ? "Set" : "Clear") << std::endl;
    setDividerRatio(ports_.clk_rate_control, 1, 1);
    if (diagnostics_ > 0)
        std::cout << name << (set ? "::clk_enable lowering halt signal" : "::clk_enable raising halt signal")
                  << std::endl;
    if (!ports_.halt.setValue.isUnbound())
        ports_.halt.setValue(set ? ke::Signal::Clear : ke::Signal::Set);
}

ke::ComponentFactory* ClockGate_GetFactory()
{
    static const eslapi::TUVOTargetInfo_t info =
        unreleasedTargetInfo("ClockGate", "Clock gate for dis/enabling the clock");
    return newBoardFactory<Component__ClockGate>(info, Component__ClockGate::debugTable,
                                                 Component__ClockGate::children);
}

} // namespace IoT_Velmora_NMS
