// The frequency probe against the fake scheduler: when it reports (only
// once the first reset made it the owner), what it sends and says, and how
// it lets go of a source that goes away first.

#include "tests/gen/peripherals/clock_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

#include "framework/params.h"
#include "framework/table_parameter_filter.h"
#include "gen/kit/board_component_factory.h"
#include "gen/peripherals/component_frequency_probe.h"
#include "gen/peripherals/component_switched_clock_control.h"

namespace {

using clockfix::Control;
using clockfix::Message;
using clockfix::Sources;
using clockfix::ValueSink;
using IoT_Velmora_NMS::Component__FrequencyProbe;

// A probe with its output wired to a recording sink and its control port to a message recorder.
// The rig is initialised but not reset, so each test decides when the first reset, and with it the
// first report, takes place.
struct ProbeRig {
    explicit ProbeRig(int diagnostics = 0)
    {
        ke::Params params;
        // The parameter is handed over as text, so 1 becomes "1".
        params["diagnostics"] = std::to_string(diagnostics);
        probe.reset(new Component__FrequencyProbe("top:probe", &sources.tree.env.context, params));
        control.reset(new Control(*probe));
        probe->findPort("freq_changed")->connect(sink.port);
        control->port.init();
    }
    // A source clock connected to clk_in and pushed.
    ke::ClockDivider& attach(uint64_t mul, uint64_t div = 1)
    {
        // The number of dividers so far makes the name, which keeps the names distinct when a test
        // attaches several clocks. The connection is made before interconnect, because that call
        // pushes the clock through the wiring present at that time.
        ke::ClockDivider& clock = sources.add("src" + std::to_string(sources.tree.dividers.size()), mul, div);
        clock.clk_out.connect(*probe->findPort("clk_in"));
        sources.interconnect();
        return clock;
    }
    // getValue as the consumer on freq_changed asks it.
    uint32_t value() { return sink.port.getValue(); }

    // Declared first and so destroyed last: the probe is built on the context inside it and must
    // be gone before that context goes.
    Sources sources;
    std::unique_ptr<Component__FrequencyProbe> probe;
    std::unique_ptr<Control> control;
    ValueSink sink;
};

TEST(FrequencyProbe, ReportsBeginAtTheFirstResetAndRepeatAtEveryReset)
{
    ProbeRig rig(1);
    rig.attach(25000000);
    EXPECT_TRUE(rig.sink.values.empty());
    // The observer follows the rate already before the reset. What waits for the reset is the
    // sending, so the sink is still empty here.
    EXPECT_DOUBLE_EQ(25e6, rig.probe->getObserver().last_rate);
    rig.control->port.reset(0);
    EXPECT_EQ((std::vector<uint32_t>{25000000}), rig.sink.values);
    rig.control->port.reset(0);
    EXPECT_EQ((std::vector<uint32_t>{25000000, 25000000}), rig.sink.values);
    EXPECT_EQ((std::vector<Message>{{"probe: frequency = 25MHz\n", 1}, {"probe: frequency = 25MHz\n", 1}}),
              rig.control->messages);
}

// No source was ever attached, so the followed rate is 0, and the reset publishes it like any
// other rate.
TEST(FrequencyProbe, AResetWithoutAClockSendsZero)
{
    ProbeRig rig;
    rig.control->port.reset(0);
    EXPECT_EQ((std::vector<uint32_t>{0}), rig.sink.values);
    EXPECT_TRUE(rig.control->messages.empty());
}

// Of the four rate changes two are reported. The second call repeats 32768 and the third gives
// 65536 / 2 = 32768, so the comparison is made on the resulting rate and not on the multiplier and
// divisor.
TEST(FrequencyProbe, RateChangesAfterTheResetReportAndAnEqualRateIsSilent)
{
    ProbeRig rig(1);
    ke::ClockDivider& clock = rig.attach(25000000);
    rig.control->port.reset(0);
    clock.setRate(32768, 1);
    clock.setRate(32768, 1);
    clock.setRate(65536, 2); // the same rate by another ratio
    clock.setRate(100000000, 1);
    EXPECT_EQ((std::vector<uint32_t>{25000000, 32768, 100000000}), rig.sink.values);
    // The text gives the rate in MHz without trailing zeros: 32768 Hz is printed as 0.032768 and
    // 25000000 Hz as 25.
    EXPECT_EQ((std::vector<Message>{{"probe: frequency = 25MHz\n", 1},
                                    {"probe: frequency = 0.032768MHz\n", 1},
                                    {"probe: frequency = 100MHz\n", 1}}),
              rig.control->messages);
    EXPECT_EQ(100000000u, rig.value());
}

// A reset of the clocks above pushes them again: the rates pass through 0
// and back while the push runs, which is no change of rate.
TEST(FrequencyProbe, ClocksPushedAgainAboveAreNoChange)
{
    ProbeRig rig(1);
    ke::ClockDivider& clock = rig.attach(25000000);
    rig.control->port.reset(0);
    // The master, then the divider, is reset, and interconnect pushes both again. The sink is
    // checked only after that push, when the rate is back at 25 MHz.
    rig.sources.tree.master().getControlPort().reset(0);
    clock.getControlPort().reset(0);
    rig.sources.interconnect();
    EXPECT_EQ((std::vector<uint32_t>{25000000}), rig.sink.values);
    EXPECT_EQ((std::vector<Message>{{"probe: frequency = 25MHz\n", 1}}), rig.control->messages);
    // A change after the push is one as before.
    clock.setRate(50000000, 1);
    EXPECT_EQ((std::vector<uint32_t>{25000000, 50000000}), rig.sink.values);
}

// Once the simulation has ended, the clocks torn down stop no running clock.
TEST(FrequencyProbe, NothingIsReportedAfterTerminate)
{
    ProbeRig rig(1);
    ke::ClockDivider& clock = rig.attach(25000000);
    rig.control->port.reset(0);
    rig.control->port.terminate();
    // The change arrives between terminate and the next reset: the observer takes over the 0,
    // nothing is sent, and the reset below then publishes this 0 instead of the older 25000000.
    clock.setRate(0, 1);
    EXPECT_EQ((std::vector<uint32_t>{25000000}), rig.sink.values);
    EXPECT_DOUBLE_EQ(0.0, rig.probe->getObserver().last_rate); // still followed
    rig.control->port.reset(0); // a new start reports again
    EXPECT_EQ((std::vector<uint32_t>{25000000, 0}), rig.sink.values);
}

// 333333335 / 10 is 33333333.5 and loses its fraction. 5000000000 does not fit 32 bits and leaves
// 5000000000 - 4294967296 = 705032704.
TEST(FrequencyProbe, GetValueTruncatesAndKeepsTheLowHalf)
{
    const struct {
        uint64_t mul;
        uint64_t div;
        uint32_t value;
    } cases[] = {{333333335, 10, 33333333}, {32768, 1, 32768}, {5000000000ull, 1, 705032704}};
    for (const auto& c : cases) {
        ProbeRig rig;
        rig.attach(c.mul, c.div);
        // The value is asked for before any reset, so getValue answers from the followed rate and
        // does not depend on an earlier report.
        EXPECT_EQ(c.value, rig.value()) << c.mul;
        rig.control->port.reset(0);
        EXPECT_EQ((std::vector<uint32_t>{c.value}), rig.sink.values) << c.mul;
    }
}

// A running clock that is set to 0 is a change and is sent. A source that is destroyed also leaves
// the rate at 0, but sends nothing, as a later test shows.
TEST(FrequencyProbe, ARateOfZeroAfterANonZeroRateIsPublished)
{
    ProbeRig rig;
    ke::ClockDivider& clock = rig.attach(50000000);
    rig.control->port.reset(0);
    clock.setRate(0, 1);
    EXPECT_EQ((std::vector<uint32_t>{50000000, 0}), rig.sink.values);
}

// Rates no divider gives: fractions, beyond 32 and 64 bits, NaN, negative.
TEST(FrequencyProbe, TheOutputCarriesTheWholePartModulo2To32)
{
    // 4294967296 + 5 wraps to 5. 1e20 lies beyond 64 bits as well and still has to give its
    // remainder modulo 2 to the 32, 1661992960. Negative rates, NaN and infinity have no such
    // remainder and give 0.
    const struct {
        double hz;
        uint32_t value;
    } cases[] = {
        {33333333.5, 33333333u},
        {4294967296.0 + 5, 5u},
        {1e20, 1661992960u},
        {std::nan(""), 0u},
        {-1.0, 0u},
        {-1e30, 0u},
        {HUGE_VAL, 0u},
        {0.75, 0u},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.value, Component__FrequencyProbe::publishedFrequency(c.hz)) << c.hz;
        ProbeRig rig;
        // The rig has not been reset, yet the value goes out: reportFrequency itself does not wait
        // for the first reset, its callers have to.
        rig.probe->reportFrequency(c.hz);
        EXPECT_EQ((std::vector<uint32_t>{c.value}), rig.sink.values) << c.hz;
    }
}

TEST(FrequencyProbe, WithoutDiagnosticsNothingIsSaidAndAnUnconnectedOutputIsSkipped)
{
    Sources sources;
    // Built without the rig, so freq_changed stays unconnected and diagnostics keeps its default.
    // The reset must pass over the missing consumer, and the clock must still be followed.
    Component__FrequencyProbe probe("top:probe", &sources.tree.env.context, ke::Params());
    Control control(probe);
    control.port.init();
    sources.add("src", 50000000).clk_out.connect(*probe.findPort("clk_in"));
    sources.interconnect();
    control.port.reset(0);
    EXPECT_TRUE(control.messages.empty());
    EXPECT_DOUBLE_EQ(50e6, probe.getObserver().last_rate);
}

TEST(FrequencyProbe, AVanishedSourceLeavesZeroWithoutAReport)
{
    ProbeRig rig(1);
    rig.attach(25000000);
    rig.control->port.reset(0);
    // Destroys the divider while the probe observes it. The probe has to drop its pointer and set
    // the rate to 0, so that getValue answers 0 although the last value sent remains 25000000.
    rig.sources.tree.dividers.clear();
    EXPECT_EQ(nullptr, rig.probe->getObserver().source);
    EXPECT_DOUBLE_EQ(0.0, rig.probe->getObserver().last_rate);
    EXPECT_EQ((std::vector<uint32_t>{25000000}), rig.sink.values);
    EXPECT_EQ(0u, rig.value());
}

TEST(FrequencyProbe, TheSameSourceAttachedAgainReportsOnlyANewRate)
{
    ProbeRig rig;
    ke::ClockDivider& clock = rig.attach(25000000);
    rig.control->port.reset(0);
    ke::v1_scheduler::FrequencySource* source = rig.probe->getObserver().source;
    ASSERT_NE(nullptr, source);
    // A second clock signal on the same clk_in lets the test push a source, or null, without
    // touching the divider's own output.
    IoT_Velmora_NMS::ClockSignal_03 pusher;
    pusher.connect(*rig.probe->findPort("clk_in"));
    pusher.setClock(source);
    EXPECT_EQ((std::vector<uint32_t>{25000000}), rig.sink.values);
    // Because the rate of 25 MHz is kept, a later attachment is compared with it. The rate of 2
    // set in between goes unseen and is reported when the source comes back.
    pusher.setClock(nullptr); // forgets the source, keeps the rate
    EXPECT_EQ(nullptr, rig.probe->getObserver().source);
    EXPECT_DOUBLE_EQ(25e6, rig.probe->getObserver().last_rate);
    clock.setRate(2, 1); // no longer observed
    EXPECT_EQ((std::vector<uint32_t>{25000000}), rig.sink.values);
    pusher.setClock(source);
    EXPECT_EQ((std::vector<uint32_t>{25000000, 2}), rig.sink.values);
}

// A composition whose clock source is created, and so destroyed, before
// the probe that watches it.
class ProbeTree : public KelvorComponent {
public:
    // Builds the tree from two null-terminated tables. The children come first, since the wiring
    // finds its ports through their names.
    ProbeTree(const char* name, ke::SimulationContext* context, const ke::Params& params)
        : KelvorComponent(name, context, params, nullptr)
    {
        static const ChildEntry children[] = {
            {"clkCtrl", &IoT_Velmora_NMS::SwitchedClockControl_GetFactory},
            {"watcher", &IoT_Velmora_NMS::FrequencyProbe_GetFactory},
            {nullptr, nullptr},
        };
        static const Connection wiring[] = {{"clkCtrl.clk_out", "watcher.clk_in", 1}, {nullptr, nullptr, 0}};
        createChildren(children);
        wirePorts(wiring);
    }
};

TEST(FrequencyProbe, ATreeWhoseSourceDiesFirstIsDestroyedCleanly)
{
    Sources sources;
    ke::ClockDivider& reference = sources.add("ref", 25000000);
    std::unique_ptr<ProbeTree> tree(new ProbeTree("top:host", &sources.tree.env.context, ke::Params()));
    Control control(*tree);
    reference.clk_out.connect(*tree->findChild("clkCtrl")->findPort("refClk_in"));
    sources.interconnect();
    control.start();
    auto& probe = dynamic_cast<Component__FrequencyProbe&>(*tree->findChild("watcher"));
    // Makes sure the link to the source exists before the tree is taken down. Without it the
    // destruction below would have no observed source to lose.
    ASSERT_NE(nullptr, probe.getObserver().source);
    EXPECT_DOUBLE_EQ(25e6, probe.getObserver().last_rate);
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    // Output is captured around the destruction alone, so text printed while the tree was built or
    // started cannot fail the test.
    tree.reset();
    EXPECT_EQ("", ::testing::internal::GetCapturedStdout());
    EXPECT_EQ("", ::testing::internal::GetCapturedStderr());
    EXPECT_TRUE(control.messages.empty());
}

} // namespace
