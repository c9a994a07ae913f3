// The clock gate and the switched clock control against the fake
// scheduler: the enable rule, the halt output, the clock path through the
// composition and what its description shows.

#include "tests/gen/peripherals/clock_fixture.h"

#include <gtest/gtest.h>

#include <set>

#include "framework/component_factory.h"
#include "framework/instance_info.h"
#include "framework/params.h"
#include "framework/tuvo_types.h"
#include "gen/peripherals/component_clock_gate.h"
#include "gen/peripherals/component_switched_clock_control.h"

namespace {

using clockfix::ClockReader;
using clockfix::Control;
using clockfix::SignalSink;
using clockfix::Sources;
using IoT_Velmora_NMS::Component__ClockGate;
using IoT_Velmora_NMS::Component__SwitchedClockControl;

// A clock gate between a 25 MHz source and a reader of its output, with a driver on the enable and
// a recorder on halt. All ports are connected before the phases run, so the gate starts with its
// clock path complete; tests then only send enable states and look at the rate, the halt states or
// the printed lines.
struct GateRig {
    explicit GateRig(const ke::Params& params, bool connectHalt = true)
    {
        sources.add("src", 25000000);
        // Printed lines carry only the part after the colon: "top:gate" appears as
        // "gate::clk_enable".
        gate.reset(new Component__ClockGate("top:gate", &sources.tree.env.context, params));
        control.reset(new Control(*gate));
        // Index 0 is the source added above; the dividers are numbered in the order of the add()
        // calls.
        sources.tree.dividers[0]->clk_out.connect(*gate->findPort("clk_in"));
        output.reset(new ClockReader(*gate->findPort("clk_out")));
        enable.connect(*gate->findPort("clk_enable"));
        // Halt can be left open so that a test can show the gate working without a listener.
        if (connectHalt)
            gate->findPort("halt")->connect(halt.port);
        sources.interconnect();
        control->start();
    }

    // Declared first and so destroyed last, because the gate is built on the scheduler context
    // that lives in this tree.
    Sources sources;
    std::unique_ptr<Component__ClockGate> gate;
    std::unique_ptr<Control> control;
    std::unique_ptr<ClockReader> output;
    IoT_Velmora_NMS::Signal_03 enable;
    SignalSink halt;
};

// The level is signed and goes in as text, so values outside the range, such as -1 or 9, reach the
// component unaltered.
ke::Params withDiagnostics(int level)
{
    ke::Params p;
    p["diagnostics"] = std::to_string(level);
    return p;
}

TEST(ClockGate, ClearRaisesHaltEveryTimeAndSetLowersIt)
{
    GateRig rig{ke::Params()};
    rig.enable.setValue(ke::Signal::Clear);
    // A repeated Clear is not filtered out as "no change": three enable calls must give three halt
    // states.
    rig.enable.setValue(ke::Signal::Clear);
    rig.enable.setValue(ke::Signal::Set);
    EXPECT_EQ((std::vector<ke::Signal::State>{ke::Signal::Set, ke::Signal::Set, ke::Signal::Clear}), rig.halt.states);
    EXPECT_DOUBLE_EQ(25e6, rig.output->hz());
}

TEST(ClockGate, LinesAtDiagnosticsOneAndNoneAtZero)
{
    // The lines depend only on the level being at least 1, so 9 prints the same as 1.
    const struct {
        int level;
        std::string printed;
    } cases[] = {
        {0, ""},
        {1, "gate::clk_enable Clear\ngate::clk_enable raising halt signal\n"
            "gate::clk_enable Set\ngate::clk_enable lowering halt signal\n"},
        {9, "gate::clk_enable Clear\ngate::clk_enable raising halt signal\n"
            "gate::clk_enable Set\ngate::clk_enable lowering halt signal\n"},
    };
    for (const auto& c : cases) {
        // Built before the capture, so anything printed while starting up stays out of the
        // comparison.
        GateRig rig(withDiagnostics(c.level));
        ::testing::internal::CaptureStdout();
        rig.enable.setValue(ke::Signal::Clear);
        rig.enable.setValue(ke::Signal::Set);
        EXPECT_EQ(c.printed, ::testing::internal::GetCapturedStdout()) << c.level;
    }
}

TEST(ClockGate, DividerKeepsItsOwnRatioUntilTheFirstEnableAndUnconnectedHaltIsSkipped)
{
    ke::Params params = withDiagnostics(1);
    // Until the first enable arrives the divider runs at this ratio: 25 MHz * 2 = 50 MHz.
    params["divider.mul"] = "2";
    GateRig rig(params, false);
    EXPECT_DOUBLE_EQ(50e6, rig.output->hz());
    ::testing::internal::CaptureStdout();
    // Even a Clear puts the divider back to one to one, so the rate drops to 25 MHz and not to 0.
    // Stopping is left to the halt output, and the "raising" line is printed although nothing is
    // connected there.
    rig.enable.setValue(ke::Signal::Clear);
    EXPECT_EQ("gate::clk_enable Clear\ngate::clk_enable raising halt signal\n",
              ::testing::internal::GetCapturedStdout());
    EXPECT_DOUBLE_EQ(25e6, rig.output->hz());
}

TEST(ClockGate, DiagnosticsIsClampedToItsRange)
{
    EXPECT_EQ(4u, GateRig(withDiagnostics(9)).gate->getDiagnostics());
    // The value is clamped as a signed number: -1 becomes 0 and does not wrap round to the upper
    // limit of 4.
    EXPECT_EQ(0u, GateRig(withDiagnostics(-1)).gate->getDiagnostics());
}

// ---- the switched clock control ----

struct SwitchedRig {
    // Reference at 25 MHz; the system clock at `systemHz` when not 0.
    explicit SwitchedRig(uint64_t systemHz, const ke::Params& params = ke::Params())
    {
        // The order of these calls fixes the indices used below: 0 for the reference, 1 for the
        // system clock, 2 for the external one.
        sources.add("ref", 25000000);
        if (systemHz != 0)
            sources.add("sys", systemHz);
        if (systemHz != 0)
            sources.add("ext", 10000000);
        control_ = new Component__SwitchedClockControl("top:ctrl", &sources.tree.env.context, params);
        // Takes ownership; control_ remains a plain pointer to the same object and must not be
        // deleted.
        component.reset(control_);
        control.reset(new Control(*component));
        sources.tree.dividers[0]->clk_out.connect(*component->findPort("refClk_in"));
        // Entries 1 and 2 exist only when a system rate was given. With 0, sysClk_in and xClk_in
        // stay unconnected.
        if (systemHz != 0) {
            sources.tree.dividers[1]->clk_out.connect(*component->findPort("sysClk_in"));
            sources.tree.dividers[2]->clk_out.connect(*component->findPort("xClk_in"));
        }
        output.reset(new ClockReader(*component->findPort("clk_out")));
        select.connect(*component->findPort("clkSel"));
        enable.connect(*component->findPort("clkEnable"));
        divSys.connect(*component->findPort("clkDivSys"));
        divExt.connect(*component->findPort("clkDivExt"));
        component->findPort("halt")->connect(halt.port);
        sources.interconnect();
        // Runs init, interconnect and reset after every port is connected and the sources have
        // been through their own interconnect.
        control->start();
    }

    Sources sources;
    Component__SwitchedClockControl* control_ = nullptr;
    std::unique_ptr<ke::ComponentBase> component;
    std::unique_ptr<Control> control;
    std::unique_ptr<ClockReader> output;
    IoT_Velmora_NMS::Value_03 select;
    IoT_Velmora_NMS::Signal_03 enable;
    IoT_Velmora_NMS::ClockRateControl_03 divSys;
    IoT_Velmora_NMS::ClockRateControl_03 divExt;
    SignalSink halt;
};

TEST(SwitchedClockControl, OnlyTheReferenceAndSelectZeroGiveTheReferenceRate)
{
    SwitchedRig rig(0);
    EXPECT_DOUBLE_EQ(25e6, rig.output->hz());
    // Selecting 0 explicitly must match the state after start-up, even with the other two inputs
    // unconnected.
    rig.select.setValue(0);
    EXPECT_DOUBLE_EQ(25e6, rig.output->hz());
}

TEST(SwitchedClockControl, SelectOneRunsAtTheSystemClock)
{
    SwitchedRig rig(50000000);
    // Selection 1 is the 50 MHz system clock and 2 the external clock, which the rig fixes at 10
    // MHz.
    rig.select.setValue(1);
    EXPECT_DOUBLE_EQ(50e6, rig.output->hz());
    rig.select.setValue(2);
    EXPECT_DOUBLE_EQ(10e6, rig.output->hz());
}

TEST(SwitchedClockControl, TheSystemDividerChangesCandidateOneOnly)
{
    SwitchedRig rig(50000000);
    rig.select.setValue(2);
    // Sets the ratio 1/5 while candidate 2 is selected, so the output must not move yet.
    rig.divSys.set(1, 5);
    EXPECT_DOUBLE_EQ(10e6, rig.output->hz());
    // A stop at 25 MHz in between is needed: the divided system clock, 50 / 5 = 10 MHz, equals the
    // external rate, and a switch straight from 2 to 1 would prove nothing.
    rig.select.setValue(0);
    EXPECT_DOUBLE_EQ(25e6, rig.output->hz());
    rig.select.setValue(1);
    EXPECT_DOUBLE_EQ(10e6, rig.output->hz());
    // The same check the other way round: tripling the external clock leaves selection 1 at 10 MHz
    // and shows only once 2 is selected, as 30 MHz.
    rig.divExt.set64(3, 1);
    EXPECT_DOUBLE_EQ(10e6, rig.output->hz());
    rig.select.setValue(2);
    EXPECT_DOUBLE_EQ(30e6, rig.output->hz());
}

TEST(SwitchedClockControl, ClearingTheEnableRaisesHaltAndKeepsTheRate)
{
    SwitchedRig rig(50000000);
    rig.select.setValue(1);
    rig.enable.setValue(ke::Signal::Clear);
    // Exactly one state is recorded, so neither start-up nor the selection has sent anything on
    // halt.
    EXPECT_EQ((std::vector<ke::Signal::State>{ke::Signal::Set}), rig.halt.states);
    EXPECT_DOUBLE_EQ(50e6, rig.output->hz());
    rig.enable.setValue(ke::Signal::Set);
    EXPECT_EQ((std::vector<ke::Signal::State>{ke::Signal::Set, ke::Signal::Clear}), rig.halt.states);
}

TEST(SwitchedClockControl, ADividerRatioGivenFromOutsideHasNoEffect)
{
    ke::Params params;
    // If these were taken, a factor of 3 would turn 50 MHz into 150 MHz and a quarter would turn
    // 10 MHz into 2.5 MHz.
    params["clkDiv1.mul"] = "3";
    params["clkDiv2.div"] = "4";
    SwitchedRig rig(50000000, params);
    rig.select.setValue(1);
    EXPECT_DOUBLE_EQ(50e6, rig.output->hz());
    rig.select.setValue(2);
    EXPECT_DOUBLE_EQ(10e6, rig.output->hz());
}

// Collects the full names of all parameters a factory describes, with the instance path in front
// unless it is empty. The names are copied into strings, so the set stays valid after the factory
// is released.
std::set<std::string> describedParameters(ke::ComponentFactory* (*getFactory)())
{
    std::set<std::string> names;
    ke::ComponentFactory* factory = getFactory();
    for (uint32_t i = 0; i < factory->getInstanceInfoCount(); ++i) {
        const ke::InstanceInfo* info = factory->getInstanceInfo(i);
        for (uint32_t p = 0; p < info->parameterCount; ++p)
            names.insert(info->instancePath.empty() ? std::string(info->parameters[p].name)
                                                    : info->instancePath + "." + info->parameters[p].name);
    }
    factory->release();
    return names;
}

TEST(SwitchedClockControl, DescriptionShowsTheSelectorAndGateButNoFixedRatio)
{
    const std::set<std::string> names = describedParameters(&IoT_Velmora_NMS::SwitchedClockControl_GetFactory);
    EXPECT_EQ(1u, names.count("clkSelect.diagnostics"));
    EXPECT_EQ(1u, names.count("clkGate.diagnostics"));
    for (const std::string& name : names) {
        EXPECT_EQ(std::string::npos, name.find("clkDiv1.")) << name;
        EXPECT_EQ(std::string::npos, name.find("clkDiv2.")) << name;
        // Not 0 means that no name starts with this prefix, which covers clkdivider as well as the
        // numbered clkdiv children. The two checks above are stricter and refuse the text at any
        // position.
        EXPECT_NE(0u, name.find("clkSelect.clkdiv")) << name;
    }
    // The gate's divider has no filter: its ratio shows under the gate.
    EXPECT_EQ(1u, names.count("clkGate.divider.mul"));
}

} // namespace
