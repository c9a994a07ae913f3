// The clock selector against the fake scheduler: source clocks on its
// inputs, selections by number and by signal, the rate of clk_out and the
// lines it prints.

#include "tests/gen/peripherals/clock_fixture.h"

#include <gtest/gtest.h>

#include <map>

#include "framework/params.h"
#include "gen/peripherals/component_clock_selector.h"

namespace {

using clockfix::ChangeCounter;
using clockfix::ClockReader;
using clockfix::Control;
using clockfix::Sources;
using IoT_Velmora_NMS::Component__ClockSelector;

// One connected element of the clk_in array and its rate, mul / div times the 1 Hz master clock:
// {2, 327689, 10} puts 32768.9 Hz on input 2.
struct Input {
    uint32_t index;
    uint64_t mul;
    uint64_t div;
};

// One action on the selector; kind decides which port receives value and how it is read.
struct Step {
    enum Kind { Number, Signal } kind;
    uint32_t value; // the number, or the signal state
};

constexpr Step num(uint32_t n) { return Step{Step::Number, n}; }
// Stores the state as a number so that both kinds share one field; Rig::apply casts it back.
constexpr Step sig(ke::Signal::State s) { return Step{Step::Signal, static_cast<uint32_t>(s)}; }

struct SelectorCase {
    const char* name;
    std::vector<Input> inputs;
    int64_t diagnostics;
    // Applied in order to one selector; an empty list checks the state after start-up.
    std::vector<Step> steps;
    double outputHz;
    // The selected rate divided by that of input 0, e.g. 1 MHz / 25 MHz = 0.04.
    double factor; // clkdivider's ratio afterwards
    std::string printed;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in failures instead
// of the raw bytes of the structure.
void PrintTo(const SelectorCase& c, std::ostream* os)
{
    *os << c.name;
}

// The selector on its inputs, pushed as interconnect pushes them.
struct Rig {
    // Inputs that are not listed stay unconnected and count as 0 Hz.
    explicit Rig(const std::vector<Input>& inputs, const ke::Params& params = ke::Params())
    {
        for (const Input& in : inputs)
            sources.add("src" + std::to_string(in.index), in.mul, in.div);
        selector.reset(new Component__ClockSelector("top:sel", &sources.tree.env.context, params));
        control.reset(new Control(*selector));
        // Two different numbers are at work: i is the position in the list and finds the source,
        // inputs[i].index is the element of clk_in. With {0, ...}, {3, ...} the second source,
        // divider 1, goes to input 3.
        for (size_t i = 0; i < inputs.size(); ++i)
            sources.tree.dividers[i]->clk_out.connect(*selector->findPortArrayElement("clk_in", inputs[i].index));
        output.reset(new ClockReader(*selector->findPort("clk_out")));
        number.connect(*selector->findPort("clk_sel_num"));
        signal.connect(*selector->findPort("clk_sel"));
        sources.interconnect();
        control->start();
    }
    void apply(const Step& step)
    {
        if (step.kind == Step::Number)
            number.setValue(step.value);
        else
            signal.setValue(static_cast<ke::Signal::State>(step.value));
    }
    // Gives access to an inner divider by its instance name; the reference cast throws
    // std::bad_cast if the child is of another type.
    ke::ClockDivider& child(const char* name) { return dynamic_cast<ke::ClockDivider&>(*selector->findChild(name)); }

    // Declared first so that it is destroyed last: the selector uses the context of this tree.
    Sources sources;
    std::unique_ptr<Component__ClockSelector> selector;
    std::unique_ptr<Control> control;
    std::unique_ptr<ClockReader> output;
    IoT_Velmora_NMS::Value_03 number;
    IoT_Velmora_NMS::Signal_03 signal;
};

ke::Params diagnosticsParams(int64_t level)
{
    ke::Params p;
    p["diagnostics"] = std::to_string(level);
    return p;
}

// Must stay above kCases, as must kError11: objects in one source file are initialised in the
// order of their definition, and the table copies both.
const std::vector<Input> kTwentyFiveAnd32k = {{0, 25000000, 1}, {3, 32768, 1}};
const std::string kError11 = "Error: sel:  unknown source 11 selected\n";

// The output is input 0 times clkdivider's ratio. Rates go in as whole hertz, so 32768.9 Hz comes
// out as 32768. An unknown number, or a known input at 0 Hz chosen by number, leaves the old
// ratio, whereas Clear with input 1 at 0 Hz stops the output. 5 GHz exceeds the 32-bit limit of
// 4294967295 and must still give 5e9 / 25e6 = 200.
const SelectorCase kCases[] = {
    {"FreshFollowsInputZero", kTwentyFiveAnd32k, 0, {}, 25e6, 1.0, ""},
    {"NumberThreeRunsAtItsRate", kTwentyFiveAnd32k, 0, {num(3)}, 32768.0, 32768.0 / 25e6, ""},
    {"NumberZeroIsRatioR0ToR0", kTwentyFiveAnd32k, 0, {num(3), num(0)}, 25e6, 1.0, ""},
    {"UnknownSourceChangesNothingAtDiagnosticsZero", kTwentyFiveAnd32k, 0, {num(3), num(11)}, 32768.0,
     32768.0 / 25e6, kError11},
    {"UnknownSourceAtDiagnosticsOne", kTwentyFiveAnd32k, 1, {num(11)}, 25e6, 1.0,
     "sel::clk_sel_num is 11\n" + kError11 + "sel::clk_sel_num selected a clock rate of 0Hz\n"},
    {"DiagnosticsLinesOfAKnownSource", kTwentyFiveAnd32k, 1, {num(3)}, 32768.0, 32768.0 / 25e6,
     "sel::clk_sel_num is 3\nsel::clk_sel_num selected a clock rate of 32768Hz\n"},
    {"TheLargestNumberIsPrintedUnsigned", kTwentyFiveAnd32k, 0, {num(4294967295u)}, 25e6, 1.0,
     "Error: sel:  unknown source 4294967295 selected\n"},
    {"FractionalRateIsHandedOverWhole", {{0, 25000000, 1}, {2, 327689, 10}}, 0, {num(2)}, 32768.0, 32768.0 / 25e6, ""},
    {"ClearRunsAtInputOne", {{0, 25000000, 1}, {1, 1000000, 1}}, 0, {sig(ke::Signal::Clear)}, 1e6, 0.04, ""},
    {"ClearThenNumberFive", {{0, 25000000, 1}, {1, 1000000, 1}, {5, 5000000, 1}}, 0,
     {sig(ke::Signal::Clear), num(5)}, 5e6, 0.2, ""},
    {"SetReturnsToInputZero", {{0, 25000000, 1}, {1, 1000000, 1}, {5, 5000000, 1}}, 0,
     {sig(ke::Signal::Clear), num(5), sig(ke::Signal::Set)}, 25e6, 1.0, ""},
    {"SignalLinesAtDiagnosticsOne", {{0, 25000000, 1}, {1, 1000000, 1}}, 1,
     {sig(ke::Signal::Clear), sig(ke::Signal::Set)}, 25e6, 1.0, "sel::clk_sel Clear\nsel::clk_sel Set\n"},
    {"ClearWithInputOneStoppedStopsTheOutput", {{0, 25000000, 1}}, 0, {sig(ke::Signal::Clear)}, 0.0, 0.0, ""},
    {"ASourceAtZeroHertzLeavesTheRatio", kTwentyFiveAnd32k, 1, {num(3), num(7)}, 32768.0, 32768.0 / 25e6,
     "sel::clk_sel_num is 3\nsel::clk_sel_num selected a clock rate of 32768Hz\n"
     "sel::clk_sel_num is 7\nsel::clk_sel_num selected a clock rate of 0Hz\n"},
    {"ASourceAboveFourGigahertzIsNotCut", {{0, 25000000, 1}, {4, 5000000000ull, 1}}, 1, {num(4)}, 5e9, 200.0,
     "sel::clk_sel_num is 4\nsel::clk_sel_num selected a clock rate of 5000000000Hz\n"},
};

class ClockSelectorCases : public ::testing::TestWithParam<SelectorCase> {};

TEST_P(ClockSelectorCases, OutputRateRatioAndLines)
{
    const SelectorCase& c = GetParam();
    // Created before the capture, so only lines caused by the steps are compared.
    Rig rig(c.inputs, diagnosticsParams(c.diagnostics));
    ::testing::internal::CaptureStdout();
    for (const Step& step : c.steps)
        rig.apply(step);
    const std::string printed = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(c.printed, printed);
    EXPECT_DOUBLE_EQ(c.outputHz, rig.output->hz());
    // Checked beside the rate, to show that the inner divider produces it and that a refused
    // selection left its ratio alone.
    EXPECT_DOUBLE_EQ(c.factor, rig.child("clkdivider").getMultiplier().getFactor());
    // The lines above go to standard output; none of them may arrive as a message on the control
    // port.
    EXPECT_TRUE(rig.control->messages.empty());
}

// The case names become test names, so they must be unique and made of letters, digits and
// underscores only.
INSTANTIATE_TEST_SUITE_P(Selector, ClockSelectorCases, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<SelectorCase>& info) { return info.param.name; });

TEST(ClockSelector, ClearPassesOneToOneFirst)
{
    Rig rig({{0, 25000000, 1}, {1, 1000000, 1}, {3, 32768, 1}});
    rig.number.setValue(3);
    // Attached after the selection of 3, so it records only what Clear causes. Being declared
    // after the rig, it is destroyed first and can still remove itself from its source.
    ChangeCounter changes(rig.output->port.getClock());
    rig.signal.setValue(ke::Signal::Clear);
    // Clear goes through the ratio 1/1 before it applies that of input 1, so an observer sees 25
    // MHz and then 1 MHz rather than a single change.
    EXPECT_EQ((std::vector<double>{25e6, 1e6}), changes.rates);
}

TEST(ClockSelector, SourceZeroStoppedGivesTheDividersWarningAndZeroHertz)
{
    // With input 0 unconnected its rate of 0 becomes the divisor: the selector asks for 32768 / 0.
    Rig rig({{3, 32768, 1}});
    ::testing::internal::CaptureStdout();
    rig.number.setValue(3);
    const std::string printed = ::testing::internal::GetCapturedStdout();
    // The warning may be printed or sent through the control port; joining both texts accepts
    // either way.
    std::string all = printed;
    for (const clockfix::Message& m : rig.control->messages)
        all += m.text;
    EXPECT_NE(std::string::npos,
              all.find("sel.clkdivider: ClockDivider::setRate(mul=32768, div=0): div=0 implies inifinite frequency "
                       "which is not supported. Generating 0 Hz clock.\n"))
        << all;
    EXPECT_DOUBLE_EQ(0.0, rig.output->hz());
}

TEST(ClockSelector, DiagnosticsIsClampedToItsRange)
{
    // Level given and level expected: above the range gives 4, below it 0, and 2 passes unchanged.
    const std::pair<int64_t, uint32_t> cases[] = {{9, 4}, {-1, 0}, {2, 2}};
    for (const auto& c : cases) {
        Rig rig({{0, 25000000, 1}}, diagnosticsParams(c.first));
        EXPECT_EQ(c.second, rig.selector->getDiagnostics()) << c.first;
    }
}

TEST(ClockSelector, ADividerRatioGivenFromOutsideHasNoEffect)
{
    ke::Params params;
    // Neither ratio may be taken: clkdiv3 must still have the factor 1, and the output must be 25
    // MHz, not a fifth of it.
    params["clkdiv3.mul"] = "7";
    params["clkdivider.div"] = "5";
    Rig rig(kTwentyFiveAnd32k, params);
    EXPECT_DOUBLE_EQ(1.0, rig.child("clkdiv3").getMultiplier().getFactor());
    EXPECT_DOUBLE_EQ(25e6, rig.output->hz());
    // With a factor of 7 still in force on input 3 this would give 229376 Hz.
    rig.number.setValue(3);
    EXPECT_DOUBLE_EQ(32768.0, rig.output->hz());
}

} // namespace
