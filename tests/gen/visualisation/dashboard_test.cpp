// The dashboard on a scripted back end and a fake host clock: its
// description, set-up, geometry, status refresh, rate limiter, input and
// LCD port.

#include "tests/gen/visualisation/dashboard_rig.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "components/visualisation/cluster_state.h"
#include "components/visualisation/core_state_display.h"
#include "components/visualisation/elapsed_time_text.h"
#include "components/visualisation/state_icon.h"
#include "components/visualisation/widgets/cbutton.h"
#include "components/visualisation/widgets/cicount.h"
#include "components/visualisation/widgets/clabel.h"
#include "components/visualisation/widgets/ctree_view.h"
#include "components/visualisation/widgets/ctree_view_node.h"
#include "framework/component_factory.h"
#include "framework/instance_info.h"
#include "framework/parameter_filter.h"
#include "framework/tuvo_types.h"
#include "tests/host/threads_named.h"

namespace {

using namespace dashboard_rig;
using IoT_Velmora_NMS::Component__Visualisation_sdl2;

// Builds parameters from literals. When a name is given twice the later value wins.
ke::Params with(std::initializer_list<std::pair<const char*, const char*>> values)
{
    ke::Params p;
    for (const auto& v : values)
        p[v.first] = v.second;
    return p;
}

std::string text(const Clabel* label) { return label != nullptr ? label->getText() : "<none>"; }

// ---- description ----

struct DescribedRow {
    const char* name;
    uint32_t id;
    const char* defaultText;
    int64_t min, max;
    const char* description;
};

TEST(DashboardDescription, ListsItsParametersThenTheIdlerFilter)
{
    const int64_t lo = ke::fullRangeMinimum, hi = ke::fullRangeMaximum;
    std::vector<DescribedRow> expected = {
        {"trap_key", 0x100000B8, "74", lo, hi, "Trap key that works with left Ctrl to toggle mouse display."},
        {"rate_limit-enable", 0x100000B9, "false", lo, hi, "Rate limit simulation."},
        {"disable_visualisation", 0x10000001, "false", lo, hi, "Enable/disable visualisation"},
        {"window_title", 0x100000BA, "Zolvar Models - %cpu%", lo, hi, "Window title(%cpu% will be replaced by css_spec)"},
        {"css_spec", 0x10000003, "Brelvany mid", lo, hi, "Platform specification displayed in window title"},
        {"cluster0_name", 0x10000002, "Cluster0 name", lo, hi, "Cluster0 name"},
    };
    // Static because the rows keep pointers into these buffers. Cluster n uses index n - 1.
    static char names[15][32], descriptions[15][32];
    for (int n = 1; n < 16; ++n) {
        std::snprintf(names[n - 1], 32, "cluster%d_name", n);
        std::snprintf(descriptions[n - 1], 32, "Cluster%d name", n);
        // The ids run on from the window title's: cluster1 gets 0x100000BB and cluster15
        // 0x100000C9, just below platform_name. The default text equals the description.
        expected.push_back({names[n - 1], 0x100000BAu + static_cast<uint32_t>(n), descriptions[n - 1], lo, hi,
                            descriptions[n - 1]});
    }
    const std::vector<DescribedRow> rest = {
        {"display_poreset_button", 0x10000005, "false", lo, hi, "Display power-on reset button"},
        {"diagnostics", 0x10000000, "0", 0, 4, "Diagnostics"},
        {"scp_name", 0x10000009, "SCP: Pravis-P7", lo, hi, "SCP name"},
        {"mcp_name", 0x10000006, "MCP: Pravis-P7", lo, hi, "MCP name"},
        {"num_cps", 0x10000007, "0x1", lo, hi, "Number of Control Processors"},
        {"display_object", 0x10000004, "0", 0, 2, "Display objects: LCD only (1), status only (2), or both (0)"},
        {"platform_name", 0x100000CA, "Application Processors", lo, hi, "Platform Name"},
        {"per_core_clock", 0x10000008, "false", lo, hi, "Per-core clock connection"},
        {"is_heterogeneous_cluster", 0x100000CB, "false", lo, hi, "Is Heterogeneous cluster"},
        {"lcd_width_param", 0x100000CC, "800", 600, 3080, "LCD Width"},
        {"lcd_height_param", 0x100000CD, "600", 600, 3080, "LCD Height"},
        {"idler.delay_ms", 0x100000CE, "50", lo, hi,
         "Determines the period, in milliseconds of real time, between gui_callback() calls."},
        {"idler.has_gui", 0x900000CF, "true", lo, hi, "Set to false if GUI is disabled."},
    };
    expected.insert(expected.end(), rest.begin(), rest.end());

    ke::ComponentFactory* factory = IoT_Velmora_NMS::Visualisation_sdl2_GetFactory();
    ASSERT_NE(factory, nullptr);
    const ke::InstanceInfo* own = factory->getInstanceInfo(0u);
    ASSERT_NE(own, nullptr);
    EXPECT_STREQ("Visualisation_sdl2", own->targetInfo->name);
    EXPECT_STREQ("Peripheral", own->targetInfo->classification);
    EXPECT_STREQ("unreleased", own->targetInfo->version);
    std::vector<eslapi::TUVOParameterInfo_t> found(own->parameters, own->parameters + own->parameterCount);
    // The dashboard itself lists 32: six rows above, fifteen cluster names and eleven of the rest.
    // The last two rows belong to the idler.
    ASSERT_EQ(32u, found.size());
    // The idler's two come from the dashboard's filter for it.
    ke::Params params;
    params["idler.delay_ms"] = "600000";
    fakeenv::Environment env;
    Component__Visualisation_sdl2 dashboard("top:vis", &env.context, params);
    const ParameterFilter* filter = dashboard.findChildFilter("idler");
    ASSERT_NE(filter, nullptr);
    for (const char* name : {"delay_ms", "has_gui"}) {
        // The filter's table is keyed by the short name, without "idler." in front.
        auto it = filter->table().find(name);
        ASSERT_NE(it, filter->table().end()) << name;
        found.push_back(it->second);
    }
    ASSERT_EQ(expected.size(), found.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const DescribedRow& row = expected[i];
        const eslapi::TUVOParameterInfo_t& p = found[i];
        // Cuts the six characters of "idler." from the last two rows. Their names need no
        // comparison below, as the lookup already matched them.
        const std::string name = i < 32 ? row.name : std::string(row.name).substr(6);
        if (i < 32) {
            EXPECT_EQ(name, p.name) << i;
        }
        EXPECT_EQ(row.id, p.id) << name;
        EXPECT_STREQ(row.defaultText, p.defaultText) << name;
        EXPECT_STREQ(row.description, p.description) << name;
        // Ranges are compared for integers only, so the limits given in text and switch rows are
        // never checked.
        if (p.dataType == eslapi::TUVO_PARAM_INT) {
            EXPECT_EQ(row.min, p.minValue) << name;
            EXPECT_EQ(row.max, p.maxValue) << name;
        }
    }
    factory->release();
}

// ---- set-up ----

TEST_F(DashboardTest, AnUnknownParameterIdIsRefusedWithItsError)
{
    Component__Visualisation_sdl2& d = make(ke::Params());
    testing::internal::CaptureStdout();
    const int64_t value = 1;
    // The write is refused with a result of 1, and the message shows the id padded to eight hex
    // digits.
    EXPECT_EQ(1, d.parameter_write_func(0x00000001, &value));
    EXPECT_EQ("error: Component__Visualisation_sdl2::parameter_write_func: undefined parameter id '0x00000001'\n",
              testing::internal::GetCapturedStdout());
}

TEST_F(DashboardTest, InitTitlesTheWindowAndNamesTheClusters)
{
    // The counts leave a gap at cluster 2, to show that a cluster after the gap still has its
    // state.
    make(with({{"cluster0_name", "big"}, {"cluster1_name", "little"}}), {2, 2, 0, 3});
    init();
    // The template reaches the back end with %cpu% still in it and the replacement beside it, so
    // the dashboard does not substitute the text itself.
    EXPECT_EQ("Brelvany mid", script().replacement);
    EXPECT_EQ("Zolvar Models - %cpu%", script().titleTemplate);
    // Cluster 2 has nothing bound: no state, and cluster 3 is not counted.
    EXPECT_EQ(3u, dash->getClusterCount()) << "clusters 0, 1 and 3";
    EXPECT_EQ("Cluster1: little", dash->getClusterState(1).name);
    EXPECT_EQ("big", dash->getClusterName(3)) << "an empty name takes cluster 0's";
    EXPECT_EQ(0u, dash->getClusterState(2).numCores);
    EXPECT_TRUE(dash->isActive());
}

TEST_F(DashboardTest, DisabledItHasNoWindowAndItsIdlerNoGUI)
{
    make(with({{"disable_visualisation", "true"}}));
    init();
    reset();
    EXPECT_EQ(nullptr, script().made) << "no back end is created";
    EXPECT_FALSE(dash->isActive());
    // The LCD port still answers without a window. The caller gets a layout marked inactive, with
    // no size and no pixels, rather than a null pointer.
    const VisRasterLayout* layout = board.lcd.lock();
    ASSERT_NE(layout, nullptr);
    EXPECT_TRUE(layout->inactive);
    EXPECT_EQ(0, layout->width);
    EXPECT_EQ(0, layout->height);
    EXPECT_EQ(nullptr, layout->pixels);
    // A callback must also be harmless with no window and no back end to poll.
    dash->gui_callback();
    EXPECT_FALSE(dash->isRateLimitOn());
    ke::ComponentBase* idler = dash->findChild("idler");
    ASSERT_NE(idler, nullptr);
    EXPECT_EQ(0, hosttest::threadsNamed("ZM GUI")) << "the idler starts no poll thread";
    // The timer was never armed: asked through the dashboard's own control line.
    IoT_Velmora_NMS::TimerControl_03& timer = dash->getPorts().timer_control;
    // Checked first, so that a false from isSet() means a timer that is not set and not a call
    // that went nowhere.
    ASSERT_FALSE(timer.isSet.isUnbound()) << "the control line reaches the timer";
    EXPECT_FALSE(timer.isSet());
}

TEST_F(DashboardTest, WithAWindowResetArmsTheTimerAndTheIdlerPolls)
{
    make(ke::Params());
    init();
    // The poll thread exists from init on, while the timer waits for reset.
    EXPECT_EQ(1, hosttest::threadsNamed("ZM GUI"));
    IoT_Velmora_NMS::TimerControl_03& timer = dash->getPorts().timer_control;
    ASSERT_FALSE(timer.isSet.isUnbound());
    EXPECT_FALSE(timer.isSet()) << "armed by reset, not by init";
    reset();
    EXPECT_TRUE(timer.isSet());
}

TEST_F(DashboardTest, AFailedSetupWarnsAndKeepsRunning)
{
    // Set before init(), because the creator copies it into the back end it makes.
    script().enabled = false;
    make(ke::Params());
    init();
    ASSERT_FALSE(board.messages.empty());
    // The warning is the last message sent during init, at severity 0.
    EXPECT_EQ(0, board.messages.back().severity);
    EXPECT_NE(std::string::npos,
              board.messages.back().text.find(
                  ":: Visualisation setup failed - the model will run with the Visualisation window disabled"));
    EXPECT_FALSE(dash->isActive());
    EXPECT_TRUE(board.lcd.lock()->inactive);
    reset();
    // The model keeps running, so its LCD goes on sending updates. They must be dropped without a
    // layout report to the board.
    board.lcd.update(0, 0, 10, 10);
    EXPECT_TRUE(board.of("layout+").empty());
}

// ---- geometry ----

struct GeometryCase {
    const char* displayObject;
    int width, height;
    bool lcd, panels;
};

// Googletest finds this by the parameter's type and prints it in place of raw bytes when a case
// fails.
void PrintTo(const GeometryCase& c, std::ostream* os) { *os << "display object " << c.displayObject; }

class DashboardGeometry : public DashboardTest, public ::testing::WithParamInterface<GeometryCase> {};

TEST_P(DashboardGeometry, TheWindowFollowsDisplayObject)
{
    const GeometryCase& c = GetParam();
    make(with({{"display_object", c.displayObject}}));
    init();
    EXPECT_EQ(c.width, dash->getWindowWidth());
    EXPECT_EQ(c.height, dash->getWindowHeight());
    EXPECT_EQ(c.lcd, dash->getLCDRegion() != nullptr);
    EXPECT_EQ(c.panels, dash->getTreeRegion() != nullptr);
    // Without an LCD region the lock gives null, unlike a disabled window, which gives an inactive
    // layout.
    if (!c.lcd) {
        EXPECT_EQ(nullptr, board.lcd.lock());
    }
}

// With both parts the width is 456 for the panels plus 800 for the LCD, 1256, and the height is
// 600 plus a margin of 3. The value 7 lies outside 0 to 2 and behaves like 2.
INSTANTIATE_TEST_SUITE_P(DisplayObjects, DashboardGeometry,
                         ::testing::Values(GeometryCase{"0", 1256, 603, true, true},
                                           GeometryCase{"1", 800, 600, true, false},
                                           GeometryCase{"2", 456, 603, false, true},
                                           GeometryCase{"7", 456, 603, false, true}));

TEST_F(DashboardTest, BothShowsFourRegionsAtTheirPlaces)
{
    make(ke::Params());
    init();
    // The columns touch: 6 + 250 puts the next one at 256, and 256 + 200 puts the LCD at 456. The
    // status panel starts where the general one ends, at 3 + 300.
    const std::pair<VisRenderRegion*, ScriptedRegion::Area> expected[] = {
        {dash->getTreeRegion(), {6, 3, 250, 600}},
        {dash->getGeneralRegion(), {256, 3, 200, 300}},
        {dash->getStatusRegion(), {256, 303, 200, 400}},
        {dash->getLCDRegion(), {456, 3, 800, 600}},
    };
    for (const auto& e : expected) {
        ASSERT_NE(e.first, nullptr);
        const ScriptedRegion::Area a = region(e.first).area;
        EXPECT_EQ(e.second.x, a.x);
        EXPECT_EQ(e.second.y, a.y);
        EXPECT_EQ(e.second.width, a.width);
        EXPECT_EQ(e.second.height, a.height);
    }
    // The last entry is the configuration in force.
    ASSERT_FALSE(backEnd().windows.empty());
    EXPECT_EQ(1256, backEnd().windows.back().width);
    EXPECT_EQ(24, backEnd().windows.back().bits);
}

TEST_F(DashboardTest, ALCDAloneFillsTheWindow)
{
    make(with({{"display_object", "1"}}));
    init();
    // Alone, the LCD has neither the panels to its left nor the margin of 3 above it.
    const ScriptedRegion::Area a = region(dash->getLCDRegion()).area;
    EXPECT_EQ(0, a.x);
    EXPECT_EQ(0, a.y);
    EXPECT_EQ(800, a.width);
    EXPECT_EQ(600, a.height);
}

TEST_F(DashboardTest, APreferredLayoutReconfiguresAtTheNextUpdate)
{
    // The report of the new size, looked for below at severity 1, is a diagnostic message.
    make(with({{"diagnostics", "1"}}));
    init();
    reset();
    // Init has already configured the window, so the test counts from here.
    const size_t configured = backEnd().windows.size();
    board.lcd.setPreferredLayout(800, 600, 16);
    update();
    EXPECT_EQ(configured, backEnd().windows.size()) << "the current size changes nothing";
    // The port call only notes the wish. The window changes inside the next update, and the width
    // becomes 456 + 1024 = 1480.
    board.lcd.setPreferredLayout(1024, 768, 16);
    EXPECT_EQ(configured, backEnd().windows.size());
    update();
    ASSERT_EQ(configured + 1, backEnd().windows.size());
    EXPECT_EQ(1480, backEnd().windows.back().width);
    EXPECT_EQ(603, backEnd().windows.back().height);
    bool reported = false;
    // Searches the whole list, because other messages may come before or after this one.
    for (const Board::Message& m : board.messages)
        reported |= m.severity == 1 && m.text.find("::reconfigureWindow( width=1024, height=768)") != std::string::npos;
    EXPECT_TRUE(reported);
    // A further update must not configure again: the request is used up.
    update();
    EXPECT_EQ(configured + 1, backEnd().windows.size()) << "once";
}

// ---- refresh ----

TEST_F(DashboardTest, ARefreshTotalsAndRatesTheDisplayedCluster)
{
    make(ke::Params());
    init();
    reset();
    const uint64_t first[] = {100, 200, 300, 400}, second[] = {150, 200, 300, 400};
    for (int i = 0; i < 4; ++i)
        clusterCores[0][i]->count = first[i];
    // The first refresh sets the base: 100 + 200 + 300 + 400 = 1000. Called with true it reads the
    // cores at once, without waiting for host time to pass.
    dash->refreshStatus(true);
    for (int i = 0; i < 4; ++i)
        clusterCores[0][i]->count = second[i];
    // The second total is 1050, so the difference is 50, and over 1000 ms of host time that is a
    // rate of 50 per second.
    fakeClock.now += 1000;
    dash->refreshStatus(true);
    ClusterState& s = dash->getClusterState(0);
    EXPECT_EQ(1050u, s.previousTotal);
    EXPECT_EQ(50u, s.delta);
    EXPECT_EQ(50u, s.rate);
    EXPECT_TRUE(s.active);
    EXPECT_EQ(1050u, s.totalCount->getCount());
    EXPECT_EQ(150u, s.coreCounts[0]->getCount());
}

// A processor model that counts but reports no run state: the refresh reads
// the counts and leaves the states, instead of an undefined call per core
// on every refresh.
TEST_F(DashboardTest, ACountOnlyCoreKeepsItsStateAndReportsNothing)
{
    // Binds the count and leaves getRunState unbound, which the rig's own Core never does.
    struct CountOnly {
        CountOnly() { port.getValue.bind<&CountOnly::getValue>(this); }
        uint64_t getValue() { return 700; }
        IoT_Velmora_NMS::InstructionCount_03 port;
    } scp;
    // The rig's own SCP core is left out, so that this one can take the scp_ticks port.
    make(ke::Params(), {4}, false);
    scp.port.connect(*dash->findPort("scp_ticks"));
    init();
    reset();
    for (auto& core : clusterCores[0])
        core->state = 3;
    // A value that no core reports here, so finding it afterwards shows that the refresh left it
    // alone.
    dash->getSCPState().coreStates[0] = 5;
    // Both streams are captured, so a report of an undefined call would show up whichever one it
    // used.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    dash->refreshStatus(true);
    const std::string printed = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    EXPECT_EQ("", printed);
    EXPECT_EQ(700u, dash->getSCPState().previousTotal);
    EXPECT_EQ(5u, dash->getSCPState().coreStates[0]) << "kept";
    EXPECT_EQ(3u, dash->getClusterState(0).coreStates[0]) << "a core with a run state is still read";
}

TEST_F(DashboardTest, NothingExecutingStopsTheRunTime)
{
    make(ke::Params());
    init();
    reset();
    scpCore.count = 5;
    clusterCores[0][0]->count = 7;
    // Counts have moved since reset, so the two seconds are added to the run time.
    fakeClock.now += 2000;
    dash->refreshStatus(true);
    const std::string before = text(dash->getTimeValue());
    EXPECT_EQ("2s", before);
    // No count changes during these five seconds, so they are not added and the time stays at 2s.
    fakeClock.now += 5000;
    dash->refreshStatus(true);
    EXPECT_EQ(before, text(dash->getTimeValue()));
    EXPECT_EQ(0.0f, dash->getPerfIndex());
    // A click on the caption switches the same two labels from run time to performance index. The
    // offset of 1 puts the point inside the label.
    click(dash->getGeneralRegion(), dash->getTimeCaption()->getX() + 1, dash->getTimeCaption()->getY() + 1);
    update();
    EXPECT_EQ("Perf Index:", text(dash->getTimeCaption()));
    EXPECT_EQ("0.00", text(dash->getTimeValue()));
}

TEST(DashboardText, RunTimes)
{
    // Each case crosses into a larger unit. 90061 s is 86400 + 3600 + 60 + 1, one of each. Hours
    // alone are padded with a space, and the form with days pads nothing.
    const std::pair<uint32_t, const char*> cases[] = {
        {59000, "59s"}, {61000, "1m 01s"}, {3661000, " 1:01:01"}, {90061000, "1d, 1:1:1"}, {0, "0s"}};
    for (const auto& c : cases) {
        char buffer[29];
        EXPECT_STREQ(c.second, formatElapsedTime(buffer, sizeof buffer, c.first)) << c.first;
    }
    // Four bytes hold three characters and the end mark, so "1m 01s" becomes "1m ".
    char small[4];
    EXPECT_STREQ("1m ", formatElapsedTime(small, sizeof small, 61000)) << "cut to the buffer";
    EXPECT_EQ("1500MHz", frequencyText(1500000000u));
    // Cut and not rounded: 4294967295 Hz is 4294.97 MHz.
    EXPECT_EQ("4294MHz", frequencyText(0xFFFFFFFFu));
}

TEST_F(DashboardTest, ThePerformanceIndexIsSimulatedOverHostTime)
{
    make(ke::Params());
    init();
    reset();
    // The value label switches the display as the caption does.
    click(dash->getGeneralRegion(), dash->getTimeValue()->getX(), dash->getTimeValue()->getY());
    update();
    // Each signal stands for 100 ms of simulated time, so 20 of them make 2 s against 20 times 50
    // ms, 1 s, of host time. That gives 2.00.
    for (int i = 0; i < 20; ++i) {
        fakeClock.now += 50;
        dash->rateLimiterSignal();
    }
    // Some count has to move before the refresh, since the index reads 0.00 while nothing
    // executes.
    scpCore.count += 10;
    dash->refreshStatus(true);
    EXPECT_EQ("2.00", text(dash->getTimeValue()));
}

TEST_F(DashboardTest, TheTemperatureIsTheAverageOverTheClusters)
{
    make(ke::Params(), {1, 1});
    init();
    reset();
    board.temperature[0].setValue(40);
    board.temperature[1].setValue(50);
    // Input 5 has no cluster behind it and must not count: (40 + 50) / 2 is 45.
    board.temperature[5].setValue(1000);
    update();
    EXPECT_EQ("45", text(dash->getTemperatureValue()));
}

TEST_F(DashboardTest, NoClusterShowsATemperatureOfZero)
{
    // No cluster means there is nothing to divide by, so the average has to be a plain 0 even with
    // an input set.
    make(ke::Params(), {});
    init();
    reset();
    board.temperature[0].setValue(40);
    dash->refreshStatus(true);
    EXPECT_EQ("0", text(dash->getTemperatureValue()));
}

TEST_F(DashboardTest, FrequencyInputsAreDrawnByTheUpdate)
{
    make(ke::Params());
    init();
    reset();
    ClusterState& s = dash->getClusterState(0);
    // The port call stores the value at once and leaves the drawing to the callback.
    board.clusterFreq[0].setValue(1500000000u);
    EXPECT_EQ(1500000000u, s.frequency);
    EXPECT_NE("1500MHz", text(s.freqValue.get())) << "not drawn before the update";
    update();
    EXPECT_EQ("1500MHz", text(s.freqValue.get()));
}

TEST_F(DashboardTest, HeterogeneousClustersNumberTheirCoresOnward)
{
    // In this mode labels carry the bare name, where otherwise cluster 1 would read "Cluster1:
    // little".
    make(with({{"is_heterogeneous_cluster", "true"}, {"cluster0_name", "big"}, {"cluster1_name", "little"}}),
         {4, 4});
    init();
    CTreeView* tree = dash->getTreeView();
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ("+ big", text(dash->getClusterLabel(0))) << "no number prefix";
    EXPECT_EQ("+ little", text(dash->getClusterLabel(1)));
    // The second cluster's cores go on from the first one's: Core0 to Core7.
    for (unsigned cluster = 0; cluster < 2; ++cluster) {
        // Nodes are found by their label. Core 0 of the second cluster must read 1 * 4 + 0, so
        // Core4.
        CTreeViewNode* node = tree->findNode(dash->getClusterLabel(cluster));
        ASSERT_NE(node, nullptr) << cluster;
        ASSERT_EQ(4u, node->getChildCount()) << cluster;
        for (unsigned core = 0; core < 4; ++core)
            EXPECT_EQ(". Core" + std::to_string(cluster * 4 + core), text(node->getChild(core)->getLabel()))
                << cluster << " " << core;
    }
}

TEST_F(DashboardTest, TenCoresScrollBySeven)
{
    make(ke::Params(), {10});
    init();
    reset();
    dash->refreshStatus(true);
    ClusterState& s = dash->getClusterState(0);
    VisRenderRegion* status = dash->getStatusRegion();
    // Plain motion over the status region scrolls, with no button pressed.
    auto move = [&](int y) {
        queue(VisEvent::MOUSEMOTION, 0, status, 50, y);
        update();
    };
    // The first motion only gives later ones a position to compare with.
    move(300);
    // Seven rows are visible, so the first shown core can be at most 10 - 7 = 3. Each 10 pixels
    // upward moves on by one core, and the fourth step changes nothing.
    const unsigned expectUp[] = {1, 2, 3, 3};
    int y = 300;
    for (unsigned e : expectUp) {
        y -= 10;
        move(y);
        EXPECT_EQ(e, s.firstShownCore);
    }
    EXPECT_EQ(81, s.coreLabels[3]->getY()) << "core 3 on the first row";
    // Back down the same way: 2, 1, 0, and then it stays at 0.
    for (unsigned e : {2u, 1u, 0u, 0u}) {
        y += 10;
        move(y);
        EXPECT_EQ(e, s.firstShownCore);
    }
}

TEST_F(DashboardTest, AStateOutsideTheIconsDrawsNone)
{
    make(ke::Params(), {1});
    init();
    reset();
    ScriptedRegion& status = region(dash->getStatusRegion());
    // The icons are numbered 0 to 8, so 9 is the first state without one.
    clusterCores[0][0]->state = 9;
    dash->refreshStatus(true);
    // Taken as a base, so that the switch to state 3 is seen to draw something.
    const size_t icons = status.bitmaps.size();
    clusterCores[0][0]->state = 3;
    dash->refreshStatus(true);
    ASSERT_GT(status.bitmaps.size(), icons);
    EXPECT_EQ(dash->getStateIcon(3), status.bitmaps.back().bitmap);
    clusterCores[0][0]->state = 9;
    dash->refreshStatus(true);
    // Counted after the change to state 9 has been handled, so that only a repeat in the same
    // state is measured.
    const size_t before = status.bitmaps.size();
    dash->refreshStatus(true);
    EXPECT_EQ(before, status.bitmaps.size()) << "state 9 shows only the black background";
}

TEST_F(DashboardTest, TheNineIconsReadBackAsTheirRows)
{
    make(ke::Params());
    init();
    for (unsigned i = 0; i < stateIconCount; ++i) {
        VisBitmap* bitmap = dash->getStateIcon(i);
        ASSERT_NE(bitmap, nullptr) << i;
        // The surface is the image that the scripted back end stored in createBitmap(), so its
        // copied pixels can be read back.
        const auto* image = static_cast<const ScriptedBackEnd::Image*>(bitmap->surface());
        ASSERT_EQ(11u, image->width);
        const StateIconRow& row = stateIconRows[i];
        const uint32_t colour = rgb(row.red, row.green, row.blue);
        for (unsigned y = 0; y < 11; ++y) {
            std::string read;
            // Pixels in the row's own colour become #, and all others count as background.
            for (unsigned x = 0; x < 11; ++x)
                read += image->pixels[y * 11 + x] == colour ? '#' : ' ';
            // Any character other than a space marks a set pixel. A blank row is compared as
            // eleven spaces, whatever the length of its text in the table.
            EXPECT_EQ(std::string(row.rows[y]).find_first_not_of(' ') == std::string::npos
                          ? std::string(11, ' ')
                          : [&] {
                                std::string s(row.rows[y]);
                                for (char& c : s)
                                    c = c == ' ' ? ' ' : '#';
                                return s;
                            }(),
                      read)
                << "icon " << i << " row " << y;
        }
    }
    // The loop compares the bitmaps with the table they stand for, so two rows are also pinned
    // literally to catch a change in the table.
    EXPECT_EQ(std::string(" ###   ### "), stateIconRows[2].rows[5]);
    EXPECT_EQ(std::string("  ######   "), stateIconRows[8].rows[9]);
}

TEST_F(DashboardTest, RefreshesAtMostEveryFourthUpdateAndHalfSecond)
{
    make(ke::Params());
    init();
    reset();
    ClusterState& s = dash->getClusterState(0);
    clusterCores[0][0]->count = 10;
    // Three seconds go by, far more than half a second, and still nothing is read because only
    // three updates have run.
    for (int i = 0; i < 3; ++i)
        update(1000);
    EXPECT_EQ(0u, s.previousTotal) << "three updates";
    update(1000);
    EXPECT_EQ(10u, s.previousTotal) << "the fourth";
    clusterCores[0][0]->count = 20;
    // Four more updates satisfy the count but cover only 400 ms.
    for (int i = 0; i < 4; ++i)
        update(100);
    EXPECT_EQ(10u, s.previousTotal) << "400 ms";
    // Now 800 ms and eight updates have passed since the last refresh, so both conditions hold.
    for (int i = 0; i < 4; ++i)
        update(100);
    EXPECT_EQ(20u, s.previousTotal);
}

// ---- rate limiter ----

TEST_F(DashboardTest, TheRateLimiterKeepsSimulatedTimeAtRealTime)
{
    make(with({{"rate_limit-enable", "true"}}));
    init();
    reset();
    // Only the sleeps move the clock. Each signal adds 100 ms of simulated time and sleeps 100 ms.
    // The next signal takes that sleep off and adds 100 again, so the lead reads 100 each time.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(5u, dash->rateLimiterSignal());
        EXPECT_EQ(100, dash->getAheadMs());
    }
    EXPECT_EQ(std::vector<uint32_t>(5, 100), fakeClock.sleeps);
}

TEST_F(DashboardTest, ASlowHostRunsAtMostOneSecondBehind)
{
    make(with({{"rate_limit-enable", "true"}}));
    init();
    reset();
    // Each signal adds 100 ms and loses 300, a step of -200. After -1000 the next would be -1200
    // and is held at -1000.
    const int32_t expected[] = {-200, -400, -600, -800, -1000, -1000};
    for (int32_t e : expected) {
        fakeClock.now += 300;
        dash->rateLimiterSignal();
        EXPECT_EQ(e, dash->getAheadMs());
    }
    // A long stall cannot build up a debt that the model would later race to work off.
    fakeClock.now += 5000;
    dash->rateLimiterSignal();
    EXPECT_EQ(-1000, dash->getAheadMs()) << "5000 counts as 1000";
    // The limiter sleeps only when simulated time is ahead, which it never is here.
    EXPECT_TRUE(fakeClock.sleeps.empty());
}

TEST_F(DashboardTest, SwitchedOnAfterAPauseItStartsAtZero)
{
    make(ke::Params());
    init();
    reset();
    // Host time that passes with the limiter off must not count as time behind.
    fakeClock.now += 100000;
    dash->rateLimiterSignal();
    // Switching on sets the lead to 0, so the next signal, with no host time between, gives 100.
    click(dash->getGeneralRegion(), dash->getRateButton()->getX() + 5, dash->getRateButton()->getY() + 5);
    update();
    EXPECT_TRUE(dash->isRateLimitOn());
    EXPECT_EQ(0, dash->getAheadMs());
    EXPECT_EQ("Rate Limit  ON", text(dash->getRateLabel()));
    EXPECT_TRUE(dash->getRateButton()->getState());
    dash->rateLimiterSignal();
    EXPECT_EQ(100, dash->getAheadMs());
}

// ---- input ----

TEST_F(DashboardTest, CtrlAltGrabsTheMouseAndAgainReleasesIt)
{
    make(ke::Params());
    init();
    reset();
    // 48 is left Ctrl and 74 the default trap key, Alt. The pair toggles the grab, yet both keys
    // still go to the board.
    queue(VisEvent::KEYDOWN, 48);
    queue(VisEvent::KEYDOWN, 74);
    update();
    ASSERT_EQ(2u, board.of("keyDown").size());
    EXPECT_EQ(48, board.of("keyDown")[0].a);
    EXPECT_EQ(74, board.of("keyDown")[1].a);
    EXPECT_EQ(dash->getLCDRegion(), backEnd().grabbed);
    EXPECT_EQ("Release mouse:", text(dash->getGrabLabel()));
    // Ctrl has not been released, so Alt alone is enough to toggle again.
    queue(VisEvent::KEYDOWN, 74);
    update();
    EXPECT_EQ(1, backEnd().releases);
    EXPECT_EQ("Grab mouse:", text(dash->getGrabLabel()));
    // With Ctrl up, Alt no longer toggles. The board has then seen four presses: 48 once and 74
    // three times.
    queue(VisEvent::KEYUP, 48);
    queue(VisEvent::KEYDOWN, 74);
    update();
    EXPECT_EQ(1, backEnd().grabs) << "Alt alone is only forwarded";
    EXPECT_EQ(4u, board.of("keyDown").size());
    // Input must reach the board on the thread that runs the update, here the test's own.
    for (const Call& c : board.calls)
        EXPECT_EQ(std::this_thread::get_id(), c.thread);
}

TEST_F(DashboardTest, StatusOnlyPassesNoKey)
{
    // Without an LCD there is no screen to type into, so the board gets neither presses nor
    // releases.
    make(with({{"display_object", "2"}}));
    init();
    reset();
    queue(VisEvent::KEYDOWN, 30);
    queue(VisEvent::KEYUP, 30);
    update();
    EXPECT_TRUE(board.of("keyDown").empty());
    EXPECT_TRUE(board.of("keyUp").empty());
}

TEST_F(DashboardTest, APointerJumpIsCutIntoSteps)
{
    make(ke::Params());
    init();
    reset();
    // Sets the starting point at (0, 50), and the calls it causes are thrown away.
    queue(VisEvent::MOUSEMOTION, 0, dash->getLCDRegion(), 0, 50);
    update();
    board.calls.clear();
    // The mouse gets relative moves of at most 100 per axis. From (0, 50) to (250, 20) is 250 and
    // -30, sent as (100, -30), (100, 0) and (50, 0). The touch screen gets the end position in a
    // single call.
    queue(VisEvent::MOUSEMOTION, 0, dash->getLCDRegion(), 250, 20);
    update();
    const std::vector<Call> moves = board.of("mouse.move");
    ASSERT_EQ(3u, moves.size());
    const int64_t expected[3][2] = {{100, -30}, {100, 0}, {50, 0}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(expected[i][0], moves[i].a);
        EXPECT_EQ(expected[i][1], moves[i].b);
    }
    ASSERT_EQ(1u, board.of("touch.move").size());
    EXPECT_EQ(250, board.of("touch.move")[0].a);
    EXPECT_EQ(20, board.of("touch.move")[0].b);
}

TEST_F(DashboardTest, TheResetButtonPulsesOnceOnItsRelease)
{
    make(with({{"display_poreset_button", "true"}}));
    init();
    reset();
    // Drops calls made during set-up and reset, so only the click is counted.
    board.calls.clear();
    Cbutton* button = dash->getResetButton();
    ASSERT_NE(button, nullptr);
    click(dash->getGeneralRegion(), button->getX() + 2, button->getY() + 2);
    update();
    const std::vector<Call> pulses = board.of("poreset");
    // One Set followed by one Clear is a single pulse.
    ASSERT_EQ(2u, pulses.size());
    EXPECT_EQ(ke::Signal::Set, pulses[0].a);
    EXPECT_EQ(ke::Signal::Clear, pulses[1].a);
    // Pressed on the button but released at (5, 250), off it. No pulse is sent, so the count stays
    // at the two from the first click.
    queue(VisEvent::MOUSEBUTTONDOWN, 0, dash->getGeneralRegion(), button->getX(), button->getY(), 1);
    queue(VisEvent::MOUSEBUTTONUP, 0, dash->getGeneralRegion(), 5, 250, 1);
    update();
    EXPECT_EQ(2u, board.of("poreset").size());
    EXPECT_TRUE(dash->isResetHeld()) << "released outside, it stays held";
    EXPECT_TRUE(button->getState());
}

TEST_F(DashboardTest, TheTreeRootShowsNoCluster)
{
    make(ke::Params(), {2, 2});
    init();
    reset();
    Clabel* root = dash->getRootLabel();
    ASSERT_NE(root, nullptr);
    // The root stands for the platform and not for a cluster, so choosing it gives -1 instead of
    // an index.
    click(dash->getTreeRegion(), root->getX() + 20, root->getY() + 2);
    update();
    EXPECT_EQ(-1, dash->getDisplayedCluster());
}

TEST_F(DashboardTest, ClosingTheWindowChangesNothing)
{
    make(ke::Params());
    init();
    reset();
    // The event is polled like any other, but it neither shuts the dashboard nor stops the
    // simulation.
    queue(VisEvent::QUIT, 0);
    update();
    EXPECT_TRUE(dash->isActive());
    EXPECT_TRUE(board.calls.empty() || board.of("keyDown").empty());
}

// ---- the LCD port ----

TEST_F(DashboardTest, AnLCDUpdateIsReportedThenDrawn)
{
    make(ke::Params());
    init();
    reset();
    ScriptedRegion& lcd = region(dash->getLCDRegion());
    // The port passes on the region's own layout and not a copy, so the caller writes where the
    // window reads.
    EXPECT_EQ(&lcd.layout, board.lcd.lock());
    board.lcd.unlock();
    EXPECT_EQ(1, lcd.unlocks);
    // Forgets what was drawn during set-up, so the single update below is the one from the port.
    lcd.calls.clear();
    board.lcd.update(10, 20, 30, 40);
    // The plus is there because width and height are not zero. They are in the board's extra list,
    // the width first.
    ASSERT_EQ(1u, board.of("layout+").size());
    EXPECT_EQ(10, board.of("layout+")[0].a);
    EXPECT_EQ(30, board.extra.back().first);
    ASSERT_EQ(1u, lcd.of("update").size());
    EXPECT_EQ(40, lcd.of("update")[0].height);
}

TEST_F(DashboardTest, TerminateDeletesTheWindow)
{
    make(with({{"display_object", "2"}}));
    init();
    // Terminate alone must delete the back end, while the dashboard object still exists.
    board.parent.terminate();
    EXPECT_EQ(1, script().destroyed);
    // Deleted directly, so that TearDown finds no dashboard and does not terminate it a second
    // time.
    dash.reset();
}

} // namespace
