#include "gen/peripherals/component_clock_selector.h"

#include <cstdio>
#include <iostream>

#include "components/clocks/clock_divider_factory.h"
#include "framework/debug_table.h"
#include "framework/node.h"
#include "gen/kit/debug_adaptor_rows.h"
#include "gen/kit/board_component_factory.h"
#include "gen/peripherals/divider_ratio.h"

namespace IoT_Velmora_NMS {

const ke::DebugParameterRow Component__ClockSelector::parameterRows[] = {
    {0x10000000, "diagnostics", ke::parameterMember<&Component__ClockSelector::diagnostics_>(), "Diagnostics", 0,
     "0", 0, 4, false, false},
    {0, nullptr, {}, nullptr, 0, nullptr, 0, 0, false, false},
};

const ke::DebugTable Component__ClockSelector::debugTable = {"ClockSelector", nullptr, parameterRows, nullptr};

// Every divider child runs at a ratio fixed at 1 : 1 by its row; only
// clkdivider is re-rated, through divider_rate.
const KelvorComponent::ChildEntry Component__ClockSelector::children[] = {
    {"clkdivider", &ke::ClockDividerFactory_new, &ke::makeTableFilter<dividerRatioFilterRows>, unitDividerRatio},
    {"clkdiv0", &ke::ClockDividerFactory_new, &ke::makeTableFilter<dividerRatioFilterRows>, unitDividerRatio},
    {"clkdiv1", &ke::ClockDividerFactory_new, &ke::makeTableFilter<dividerRatioFilterRows>, unitDividerRatio},
    {"clkdiv2", &ke::ClockDividerFactory_new, &ke::makeTableFilter<dividerRatioFilterRows>, unitDividerRatio},
    {"clkdiv3", &ke::ClockDividerFactory_new, &ke::makeTableFilter<dividerRatioFilterRows>, unitDividerRatio},
    {"clkdiv4", &ke::ClockDividerFactory_new, &ke::makeTableFilter<dividerRatioFilterRows>, unitDividerRatio},
    {"clkdiv5", &ke::ClockDividerFactory_new, &ke::makeTableFilter<dividerRatioFilterRows>, unitDividerRatio},
    {"clkdiv6", &ke::ClockDividerFactory_new, &ke::makeTableFilter<dividerRatioFilterRows>, unitDividerRatio},
    {"clkdiv7", &ke::ClockDividerFactory_new, &ke::makeTableFilter<dividerRatioFilterRows>, unitDividerRatio},
    {"clkdiv8", &ke::ClockDividerFactory_new, &ke::makeTableFilter<dividerRatioFilterRows>, unitDividerRatio},
    {"clkdiv9", &ke::ClockDividerFactory_new, &ke::makeTableFilter<dividerRatioFilterRows>, unitDividerRatio},
    {"clkdiv10", &ke::ClockDividerFactory_new, &ke::makeTableFilter<dividerRatioFilterRows>, unitDividerRatio},
    {nullptr, nullptr},
};

const KelvorComponent::Connection Component__ClockSelector::wiring[] = {
    {"clk_in[0]", "clkdivider.clk_in", 1},
    {"clk_in[0]", "clkdiv0.clk_in", 1},
    {"clk_in[1]", "clkdiv1.clk_in", 1},
    {"clk_in[2]", "clkdiv2.clk_in", 1},
    {"clk_in[3]", "clkdiv3.clk_in", 1},
    {"clk_in[4]", "clkdiv4.clk_in", 1},
    {"clk_in[5]", "clkdiv5.clk_in", 1},
    {"clk_in[6]", "clkdiv6.clk_in", 1},
    {"clk_in[7]", "clkdiv7.clk_in", 1},
    {"clk_in[8]", "clkdiv8.clk_in", 1},
    {"clk_in[9]", "clkdiv9.clk_in", 1},
    {"clk_in[10]", "clkdiv10.clk_in", 1},
    {"clkdivider.clk_out", "clk_out", 1},
    {"divider_rate", "clkdivider.rate", 1},
    {"clkdiv0.clk_out", "source0", 1},
    {"clkdiv1.clk_out", "source1", 1},
    {"clkdiv2.clk_out", "source2", 1},
    {"clkdiv3.clk_out", "source3", 1},
    {"clkdiv4.clk_out", "source4", 1},
    {"clkdiv5.clk_out", "source5", 1},
    {"clkdiv6.clk_out", "source6", 1},
    {"clkdiv7.clk_out", "source7", 1},
    {"clkdiv8.clk_out", "source8", 1},
    {"clkdiv9.clk_out", "source9", 1},
    {"clkdiv10.clk_out", "source10", 1},
    {nullptr, nullptr, 0},
};

Component__ClockSelector::Component__ClockSelector(const char* name, ke::SimulationContext* context,
                                                   const ke::Params& params)
    : KelvorComponent(name, context, params, nullptr, &debugTable), internal_(internalPorts(ports_)),
      sources_{{&ports_.source0, &ports_.source1, &ports_.source2, &ports_.source3, &ports_.source4, &ports_.source5,
                &ports_.source6, &ports_.source7, &ports_.source8, &ports_.source9, &ports_.source10}}
{
    setDebugAdaptorSettings(Component__ClockSelector_TUVO);
    takeParameterDescriptions(&ClockSelector_GetFactory);
    createChildren(children);
    ports_.clk_sel.setValue.bind<&Component__ClockSelector::selectBySignal>(this);
    ports_.clk_sel_num.setValue.bind<&Component__ClockSelector::selectByNumber>(this);
    publishPorts(externalPorts(ports_).data());
    setInternalPorts(internal_.data());
    wirePorts(wiring);
    applyParameterValues();
}

Component__ClockSelector::~Component__ClockSelector() = default;

uint64_t Component__ClockSelector::sourceRate(uint32_t source)
{
    return wholeHertz(sources_[source]->rateInHz());
}

void Component__ClockSelector::selectBySignal(ke::Signal::State state)
{
    const std::string name = ke::getRelativeHierarchicalName(*this);
    if (diagnostics_ != 0)
        std::cout << name << "::clk_sel " << (state == ke::Signal::Set ? "Set" : "Clear") << std::endl;
    setDividerRatio(ports_.divider_rate, 1, 1);
    if (state != ke::Signal::Set) {
        const uint64_t r0 = sourceRate(0);
        const uint64_t r1 = sourceRate(1);
        setDividerRatio(ports_.divider_rate, r1, r0);
    }
}

void Component__ClockSelector::selectByNumber(uint32_t source)
{
    const std::string name = ke::getRelativeHierarchicalName(*this);
    if (diagnostics_ != 0)
        std::cout << name << "::clk_sel_num is " << source << std::endl;
    uint64_t rate = 0;
    if (source < kSources) {
        rate = sourceRate(source);
        if (rate != 0)
            setDividerRatio(ports_.divider_rate, rate, sourceRate(0));
    } else {
        std::printf("Error: %s:  unknown source %u selected\n", name.c_str(), source);
        std::fflush(stdout);
    }
    if (diagnostics_ != 0)
        std::cout << name << "::clk_sel_num selected a clock rate of " << std::dec << rate << "Hz" << std::endl;
}

ke::ComponentFactory* ClockSelector_GetFactory()
{
    static const eslapi::TUVOTargetInfo_t info = unreleasedTargetInfo("ClockSelector", "ClockSignal Selector");
    return newBoardFactory<Component__ClockSelector>(info, Component__ClockSelector::debugTable,
                                                     Component__ClockSelector::children);
}

} // namespace IoT_Velmora_NMS
