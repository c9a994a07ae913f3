// The clock tree: frequency sources and observers, the master clock and the
// divider, their traces and their warnings.

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "components/clocks/frequency_constant_1hz.h"
#include "components/clocks/frequency_multiplier.h"
#include "framework/component.h"
#include "framework/debug/tuvo_base.h"
#include "framework/trace/component_trace.h"
#include "tests/components/clocks/clock_tree_fixture.h"
#include "tests/components/clocks/trace_listener.h"

namespace {

using clocktest::ClockTree;
using ke::v1_scheduler::FrequencySource;

// Counts the notifications it receives; optionally removes itself (or
// another observer) from the source while being told.
class CountingObserver : public ke::v1_scheduler::FrequencyObserver {
public:
    const char* getName() const override { return "observer"; }
    void notifyFrequencyChanged(FrequencySource* source) override
    {
        ++changed;
        if (removeOnNotify != nullptr)
            source->removeFrequencyObserver(removeOnNotify);
    }
    void notifyFrequencySourceDestroyed(FrequencySource*) override { ++destroyed; }

    int changed = 0;
    int destroyed = 0;
    ke::v1_scheduler::FrequencyObserver* removeOnNotify = nullptr;
};

// Finds a trace source the way a tool would: the divider registers its stub in the map under its
// instance name, the stub hands out its trace interface, and that looks the source up by name. The
// result is dereferenced, so name must be one the divider has.
ke::EventSourceBase& traceSource(ke::Component& divider, const char* name)
{
    ke::Component::TUVOMap map;
    divider.populateTUVOMap(map, "");
    auto* trace = static_cast<ke::ComponentTrace*>(
        map.at(divider.getName())->ObtainInterface("ComponentTraceInterface1", 0, nullptr));
    return *trace->getTraceSourceByName(name);
}

TEST(FrequencySourceWithObservers, ObserversRemovingThemselvesOrOthersDoNotStopTheNotification)
{
    ke::FrequencyConstant1Hz source("clk");
    CountingObserver observers[3];
    for (auto& o : observers)
        source.addFrequencyObserver(&o);
    // Every observer removes itself: order does not matter, each is told once.
    for (auto& o : observers)
        o.removeOnNotify = &o;
    // All three observers leave during this round. Removing the current one must not make the loop
    // skip its neighbour, so each count has to be exactly 1.
    source.notifyFrequencyObservers();
    for (auto& o : observers)
        EXPECT_EQ(1, o.changed);
    // Nobody is registered any more, so the counts stay at 1.
    source.notifyFrequencyObservers();
    for (auto& o : observers)
        EXPECT_EQ(1, o.changed);
}

TEST(FrequencySourceWithObservers, DuplicatesCollapseAndTheDyingSourceTellsTheRest)
{
    CountingObserver a;
    CountingObserver b;
    {
        ke::FrequencyConstant1Hz source("clk");
        source.addFrequencyObserver(&a);
        // The second add must not make a second entry: one remove then clears a completely, and
        // the notification below leaves its count at 0. The null observer is ignored.
        source.addFrequencyObserver(&a);
        source.addFrequencyObserver(nullptr);
        source.removeFrequencyObserver(&a);
        source.notifyFrequencyObservers();
        EXPECT_EQ(0, a.changed);
        // Only b is still registered when the scope ends, so only b hears of the destruction.
        source.addFrequencyObserver(&b);
    }
    EXPECT_EQ(0, a.destroyed);
    EXPECT_EQ(1, b.destroyed);
}

TEST(FrequencyMultiplier, InputsAndFactors)
{
    fakeenv::Clock clock(100.0);
    ke::FrequencyMultiplier m("m", 1.0);
    // Without an input getFrequency gives 0, while getValidFrequency gives -1 to tell "no clock"
    // from a real 0 Hz.
    EXPECT_EQ(0.0, m.getFrequency());
    EXPECT_EQ(-1.0, m.getValidFrequency());
    EXPECT_STREQ("<unconnected>/m", m.getSourcePath());

    CountingObserver o;
    m.addFrequencyObserver(&o);
    m.setFactor(3.0); // 0 Hz stays 0 Hz and invalid: nobody is told
    EXPECT_EQ(0, o.changed);
    // The factor set while unconnected was kept: 100 Hz * 3 = 300 Hz, and the change is told once.
    m.setInput(&clock);
    EXPECT_EQ(300.0, m.getFrequency());
    EXPECT_EQ(1, o.changed);
    // The same factor gives the same 300 Hz, so the count stays at 1.
    m.setFactor(3.0);
    EXPECT_EQ(1, o.changed);
    m.setFactor(NAN); // a NaN always differs
    EXPECT_TRUE(std::isnan(m.getFrequency()));
    EXPECT_EQ(2, o.changed);

    m.setFactor(2.0);
    // Writing hz on the fake clock tells nobody, so the test delivers the notification by hand.
    clock.hz = -1.0; // known to be invalid
    m.notifyFrequencyChanged(&clock);
    EXPECT_EQ(0.0, m.getFrequency());
    EXPECT_FALSE(m.isValid());
    // -0.5 * 2 is -1.0, the same number getValidFrequency uses for an invalid clock, yet here it
    // is a valid product. Callers must therefore ask isValid and not compare the frequency with
    // -1.
    clock.hz = -0.5;
    m.notifyFrequencyChanged(&clock);
    EXPECT_EQ(-1.0, m.getFrequency());
    EXPECT_TRUE(m.isValid());
    // o is declared after m and so is destroyed first; without this line m would be left holding a
    // dangling pointer.
    m.removeFrequencyObserver(&o);
}

TEST(ClockDivider, RatesBelowTheMasterClock)
{
    struct Case {
        uint64_t mul, div;
        double hz;
    };
    // The master clock runs at 1 Hz, so each expected rate is simply mul / div.
    const Case cases[] = {{3, 2, 1.5}, {100000000, 1, 100000000.0}, {1, 1, 1.0}, {1, 3, 1.0 / 3.0}};
    for (const Case& c : cases) {
        ClockTree tree;
        ke::ClockDivider& div = tree.divider("div1", c.mul, c.div, &tree.master().clk_out);
        tree.interconnect();
        ke::ClockSignal probe;
        // The probe is connected after interconnect and still reads the rate already pushed.
        div.clk_out.connect(probe);
        EXPECT_DOUBLE_EQ(c.hz, probe.rateInHz()) << c.mul << "/" << c.div;
        EXPECT_TRUE(div.getMultiplier().isValid());
    }
}

TEST(ClockDivider, ReRatingPropagatesDownTheChainAtOnce)
{
    ClockTree tree;
    ke::ClockDivider& first = tree.divider("div1", 10, 1, &tree.master().clk_out);
    ke::ClockDivider& second = tree.divider("div2", 10, 1, &first.clk_out);
    tree.interconnect();
    ke::ClockSignal probe;
    second.clk_out.connect(probe);
    EXPECT_EQ(100.0, probe.rateInHz());

    ke::ClockRateControl control;
    control.connect(first.rate);
    // Only the first divider is re-rated, yet the probe behind the second follows without another
    // interconnect: 1 * 20 * 10 = 200 Hz, then 300 Hz through set64.
    control.set(20, 1);
    EXPECT_EQ(200.0, probe.rateInHz());
    control.set64(30, 1);
    EXPECT_EQ(300.0, probe.rateInHz());
    EXPECT_STREQ("clk/div1/div2", second.getMultiplier().getSourcePath());
}

TEST(ClockDivider, SameRatioNotifiesNobodyButStillEmitsARateRecord)
{
    ClockTree tree;
    ke::ClockDivider& div = tree.divider("div1", 1, 2, &tree.master().clk_out);
    tree.interconnect();
    ke::ClockSignal probe;
    div.clk_out.connect(probe);
    CountingObserver o;
    FrequencySource& m = *probe.getClock();
    m.addFrequencyObserver(&o);
    // Sets a time that is easy to recognise in the first field of the record.
    tree.env.scheduler.now = 777;
    clocktest::TraceListener rate(traceSource(div, "rate"));
    // 2/4 is the same factor as 1/2, so the frequency does not change and observers hear nothing.
    // The record is written anyway and keeps the numbers as given, not reduced.
    div.setRate(2, 4);
    EXPECT_EQ(0, o.changed);
    ASSERT_EQ(1u, rate.records.size());
    EXPECT_EQ((std::vector<uint64_t>{777, 2, 4}), rate.records[0]);
    // 1/4 really changes the output from 0.5 Hz to 0.25 Hz, so the observer is told.
    div.setRate(1, 4);
    EXPECT_EQ(1, o.changed);
    m.removeFrequencyObserver(&o);
}

TEST(ClockDivider, CurrentTicksFollowSimulatedTime)
{
    ClockTree tree;
    ke::ClockDivider& div = tree.divider("div1", 100, 1, &tree.master().clk_out);
    tree.interconnect();
    ke::ClockSignal probe;
    div.clk_out.connect(probe);
    ke::ClockSignal masterProbe;
    tree.master().clk_out.connect(masterProbe);
    // Ticks are time multiplied by rate, rounded to nearest: 1.5 s * 100 Hz = 150.
    tree.env.scheduler.advanceSeconds(1.5);
    EXPECT_EQ(150u, probe.currentTicks());
    EXPECT_EQ(2u, masterProbe.currentTicks()); // 1.5 rounds to 2
}

TEST(ClockDivider, GetClockPullsAnInputThatWasNeverPushed)
{
    ClockTree tree;
    ke::ClockDivider& div = tree.divider("div1", 4, 1, &tree.master().clk_out);
    ke::ClockSignal probe;
    div.clk_out.connect(probe);
    // interconnect was not called, so nothing has been pushed, and reading the rate does not fetch
    // it.
    EXPECT_EQ(0.0, probe.rateInHz());
    EXPECT_STREQ("<unconnected>/div1", div.getMultiplier().getSourcePath());
    // getClock, unlike rateInHz, makes the divider ask its input for a clock. The multiplier is
    // then fed with 1 Hz and gives 4 Hz, and its path begins at the master.
    FrequencySource* clock = probe.getClock();
    ASSERT_EQ(&div.getMultiplier(), clock);
    EXPECT_EQ(4.0, clock->getValidFrequency());
    EXPECT_STREQ("clk/div1", clock->getSourcePath());
}

TEST(ClockDivider, UnconnectedInputPullsNothingAndStaysQuiet)
{
    ClockTree tree;
    ke::ClockDivider& div = tree.divider("div1", 4, 1, nullptr);
    ke::ClockSignal probe;
    div.clk_out.connect(probe);
    testing::internal::CaptureStdout();
    // With nothing to pull from, the divider still returns its multiplier and prints no warning;
    // the clock is merely at 0 Hz and invalid.
    FrequencySource* clock = probe.getClock();
    EXPECT_EQ("", testing::internal::GetCapturedStdout());
    EXPECT_EQ(0.0, clock->getFrequency());
    EXPECT_EQ(-1.0, clock->getValidFrequency());
}

// Answers getClock with a clock of its choice, as a foreign output might.
struct ForeignOutput {
    FrequencySource* answer() { return clock; }
    FrequencySource* clock = nullptr;
};

TEST(ClockDivider, NegativeInputFrequencyIsReportedWhenPulled)
{
    fakeenv::Clock negative(-2.0); // tells nobody when it goes: it must outlive the divider
    ClockTree tree;
    ke::ClockDivider& div = tree.divider("div1", 2, 1, nullptr);
    ForeignOutput foreign;
    foreign.clock = &negative;
    ke::ClockSignal upstream;
    // Binding getClock by hand lets the test feed a clock that no master or divider would give.
    // Nothing is pushed, so the bad rate first shows when the probe pulls.
    upstream.getClock.bind<&ForeignOutput::answer>(&foreign);
    upstream.connect(div.clk_in);
    ke::ClockSignal probe;
    div.clk_out.connect(probe);
    testing::internal::CaptureStdout();
    EXPECT_EQ(&div.getMultiplier(), probe.getClock());
    const std::string out = testing::internal::GetCapturedStdout();
    // The warning names the input port but shows the rate after the ratio: -2 Hz * 2 = -4. Only
    // the first line of output is compared.
    EXPECT_EQ("WARNING: Clock port top.div1.clk_in is connected to a clock signal of frequency -4 less than 0Hz",
              out.substr(0, out.find('\n')));
}

TEST(ClockDivider, FrequencyRecordsUntilTerminate)
{
    ClockTree tree;
    ke::ClockDivider& div = tree.divider("div1", 5, 1, &tree.master().clk_out);
    tree.interconnect();
    clocktest::TraceListener frequency(traceSource(div, "frequency"));
    clocktest::TraceListener rate(traceSource(div, "rate"));
    // A listener that starts gets the current state at once.
    ASSERT_EQ(1u, frequency.records.size());
    // The third field follows the ratio: 5 at the start, then 7 after setRate.
    EXPECT_EQ((std::vector<uint64_t>{0, 1, 5, 0}), frequency.records[0]);
    div.setRate(7, 1);
    ASSERT_EQ(2u, frequency.records.size());
    EXPECT_EQ((std::vector<uint64_t>{0, 1, 7, 0}), frequency.records[1]);
    // The rate source sends no record when a listener starts, so this one comes from setRate
    // alone.
    EXPECT_EQ(1u, rate.records.size());

    // Terminate silences both trace sources, and the later reset does not bring them back.
    div.getControlPort().terminate();
    div.setRate(9, 1);
    div.getControlPort().reset(0);
    EXPECT_EQ(2u, frequency.records.size());
    EXPECT_EQ(1u, rate.records.size());
    EXPECT_EQ(9.0, div.getMultiplier().getFrequency()); // the change itself still takes effect
}

TEST(ClockDivider, DestroyingTheMasterLeavesEveryDividerBelowAtZeroAndInvalid)
{
    ClockTree tree;
    ke::ClockDivider& first = tree.divider("div1", 10, 1, &tree.master().clk_out);
    ke::ClockDivider& second = tree.divider("div2", 10, 1, &first.clk_out);
    tree.interconnect();
    EXPECT_EQ(100.0, second.getMultiplier().getFrequency());
    // The dying master tells the first divider, and the loss has to travel on to the second, which
    // never saw the master directly. Both fall from their rates to 0 Hz.
    tree.clk.reset();
    for (ke::ClockDivider* d : {&first, &second}) {
        EXPECT_EQ(0.0, d->getMultiplier().getFrequency());
        EXPECT_FALSE(d->getMultiplier().isValid());
    }
}

TEST(ClockDivider, DivideByZeroWarnsAndGivesAZeroHertzClock)
{
    struct Case {
        uint64_t mul;
        const char* text;
    };
    const Case cases[] = {
        {5, "WARNING: top.div1: ClockDivider::setRate(mul=5, div=0): div=0 implies inifinite frequency which is not "
            "supported. Generating 0 Hz clock."},
        {0, "WARNING: top.div1: ClockDivider::setRate(mul=0, div=0): mul=0 and div=0 is undefined and is not "
            "supported. Generating 0 Hz clock."},
    };
    for (const Case& c : cases) {
        ClockTree tree;
        ke::ClockDivider& div = tree.divider("div1", 1, 1, &tree.master().clk_out);
        // The input must be connected before the bad ratio is set, because the checks below expect
        // a valid 0 Hz clock, unlike the invalid 0 Hz of an unconnected divider.
        tree.interconnect();
        clocktest::TraceListener rate(traceSource(div, "rate"));
        testing::internal::CaptureStdout();
        div.setRate(c.mul, 0);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(c.text, out.substr(0, out.find('\n')));
        EXPECT_EQ(0.0, div.getMultiplier().getFrequency());
        EXPECT_TRUE(div.getMultiplier().isValid());
        ASSERT_EQ(1u, rate.records.size());
        // Both cases record the ratio 0/1 in place of the numbers passed in, so no zero divisor
        // reaches the trace.
        EXPECT_EQ((std::vector<uint64_t>{0, 0, 1}), rate.records[0]);
    }
}

TEST(ClockDivider, ParametersAreReadWithAutomaticBase)
{
    ClockTree tree;
    ke::Params p;
    // The prefix chooses the base: "0x10" is 16 and "010" is octal 8, which gives 2 Hz. Read as
    // decimal, the second would be 10 and the result 1.6 Hz.
    p["mul"] = "0x10";
    p["div"] = "010";
    // Built directly because the fixture's helper passes its ratio as integers, not text.
    ke::ClockDivider div("top:d", &tree.env.context, p);
    ke::MasterClock& clk = tree.master();
    clk.clk_out.connect(div.clk_in);
    // Only the master is interconnected; its push alone is enough to give the divider its rate.
    clk.getControlPort().interconnect();
    EXPECT_EQ(2.0, div.getMultiplier().getFrequency());
}

TEST(ClockDivider, RegistersItsTraceStubUnderItsInstanceName)
{
    ClockTree tree;
    ke::ClockDivider& div = tree.divider("div1", 1, 1, nullptr);
    ke::Component::TUVOMap map;
    // With an empty prefix the key is the instance name alone: "top:div1" registers as "div1".
    div.populateTUVOMap(map, "");
    ASSERT_EQ(1u, map.count("div1"));
    auto* base = dynamic_cast<ke::TUVOBase*>(map["div1"]);
    ASSERT_NE(nullptr, base);
    eslapi::TUVOTargetFeatures_t features;
    ASSERT_EQ(0u, base->TUVOXfaceGetFeatures(&features));
    // The target name is that of the component type, so dividers are told apart by their map key
    // and not by this field.
    EXPECT_STREQ("ClockDivider", features.targetName);
}

} // namespace
