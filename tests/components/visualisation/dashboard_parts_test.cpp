// The dashboard's parts on a recording region: where a cluster's widgets
// go, how its core rows scroll, and the method trace lines.

#include <gtest/gtest.h>

#include "components/visualisation/cluster_state.h"
#include "components/visualisation/core_state_display.h"
#include "components/visualisation/method_log.h"
#include "components/visualisation/widgets/cicount.h"
#include "components/visualisation/widgets/clabel.h"
#include "tests/components/visualisation/widgets/recording_region.h"

namespace {

// Text row n starts at y = 16 * (n - 1) + 1, so row 2 is at 17. Four heading rows take rows 2 to
// 5, and each core takes two, so core 0 starts at row 6, y = 81. Three cores end at row 11, and
// layout returns 12, the next free row.
TEST(ClusterStateLayout, RowsOfAClusterFromTextRowTwo)
{
    RecordingRegion region;
    VisBitmap* icons[9] = {};
    ClusterState s;
    s.init(1, 3, "little", 0, false);
    EXPECT_EQ("Cluster1: little", s.name);
    EXPECT_EQ(2 + 3 + 2 * 3 + 1, s.layout(&region, 2, icons));
    EXPECT_EQ(17, s.nameLabel->getY());
    // A label is 6 pixels per character plus 6: "Cluster1: little" has 16 characters, which gives
    // 102.
    EXPECT_EQ(6 * 16 + 6, s.nameLabel->getWidth());
    EXPECT_EQ(33, s.toggleLabel->getY());
    EXPECT_EQ(78, s.toggleLabel->getWidth());
    EXPECT_EQ(49, s.totalCount->getY());
    EXPECT_EQ(132, s.totalCount->getWidth());
    EXPECT_EQ(65, s.freqValue->getY());
    EXPECT_EQ(66, s.freqValue->getX());
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(81 + 32 * i, s.coreLabels[i]->getY()) << i;
        EXPECT_EQ(76 + 32 * i, s.coreDisplays[i]->getY()) << i;
        EXPECT_EQ(78, s.coreDisplays[i]->getX()) << i;
        EXPECT_EQ(97 + 32 * i, s.coreCounts[i]->getY()) << i;
    }
    EXPECT_STREQ("Core 2", s.coreLabels[2]->getText());
    // A cluster without cores takes no rows: layout returns 0, not the row it was given, and
    // leaves laidOut false.
    ClusterState none;
    none.init(0, 0, "x", 0, false);
    EXPECT_EQ("x", none.name) << "no cores: no prefix";
    EXPECT_EQ(0, none.layout(&region, 2, icons));
    EXPECT_FALSE(none.laidOut);
}

// With core 2 shown first, its rows move up by 2 * 32 pixels, from 145 to 81, where core 0 was
// laid out.
TEST(ClusterStateLayout, ScrollingMovesTheRowsUpAndHidesTheCountersBefore)
{
    RecordingRegion region;
    VisBitmap* icons[9] = {};
    ClusterState s;
    s.init(0, 10, "big", 0, false);
    s.perCoreClock = true;
    s.layout(&region, 2, icons);
    s.reset(); // a reset keeps the rows where the layout put them
    s.firstShownCore = 2;
    s.scroll();
    EXPECT_EQ(81, s.coreLabels[2]->getY());
    EXPECT_EQ(18, s.coreLabels[2]->getX());
    EXPECT_EQ(76, s.coreDisplays[2]->getY());
    EXPECT_EQ(78, s.coreDisplays[2]->getX());
    ASSERT_NE(nullptr, s.coreDisplays[2]->getLabel());
    // The label sits 14 pixels right of and 4 below its core display at 78,76, and has to move
    // with it.
    EXPECT_EQ(92, s.coreDisplays[2]->getLabel()->getX());
    EXPECT_EQ(80, s.coreDisplays[2]->getLabel()->getY());
    EXPECT_EQ(97, s.coreCounts[2]->getY());
    // Counters of cores scrolled past the top are parked at y=2000, out of sight.
    EXPECT_EQ(2000, s.coreCounts[0]->getY());
    EXPECT_EQ(2000, s.coreCounts[1]->getY());
    // Starting at core 5 of 10 would leave only 5 to show, so scroll ignores it and core 2 keeps
    // its place at 81.
    s.firstShownCore = 5; // fewer than 6 left: nothing moves
    s.scroll();
    EXPECT_EQ(81, s.coreLabels[2]->getY());
}

// reset also works on a cluster that has been through neither init nor layout.
TEST(ClusterStateLayout, ResetKeepsTheCoreFrequencies)
{
    ClusterState s;
    s.coreFrequencies[3] = 7;
    s.previousTotal = 9;
    s.coreStates[1] = 4;
    s.reset();
    EXPECT_EQ(7u, s.coreFrequencies[3]);
    EXPECT_EQ(0u, s.previousTotal);
    EXPECT_EQ(0u, s.coreStates[1]);
}

TEST(DashboardTraces, MethodLogIndentsNestedCalls)
{
    // The inner scope makes both destructors print their exit lines, in reverse order, before the
    // capture is read. Each living MethodLog adds 4 columns, so two give 8. The count is shared
    // and must return to 0, or later traces would start indented.
    testing::internal::CaptureStdout();
    {
        MethodLog outer("A::a");
        MethodLog inner("B::b");
        EXPECT_EQ(8, MethodLog::indentation());
    }
    EXPECT_EQ(0, MethodLog::indentation());
    EXPECT_EQ("==Method entry== A::a()\n"
              "    ==Method entry== B::b()\n"
              "    ==Method exit==  B::b()\n"
              "==Method exit==  A::a()\n",
              testing::internal::GetCapturedStdout());
}

TEST(DashboardTraces, DiagnosticsFourTraceTheCoreDisplay)
{
    RecordingRegion region;
    VisBitmap* icons[9] = {};
    testing::internal::CaptureStdout();
    CoreStateDisplay display(&region, 78, 76, icons, false, 4);
    display.setCoreState(2);
    // Entry and exit lines move right with the nesting, but the params lines stay at four spaces
    // even inside renderCore. Its y is 80, the display's 76 plus 4.
    EXPECT_EQ("==Method entry== CoreStateDisplay::CoreStateDisplay()\n"
              "    params(x=78, y=76)\n"
              "==Method exit==  CoreStateDisplay::CoreStateDisplay()\n"
              "==Method entry== CoreStateDisplay::setCoreState()\n"
              "    params(state_=2)\n"
              "    ==Method entry== CoreStateDisplay::renderCore()\n"
              "    params(x=78, y=80, state=2)\n"
              "    ==Method exit==  CoreStateDisplay::renderCore()\n"
              "==Method exit==  CoreStateDisplay::setCoreState()\n",
              testing::internal::GetCapturedStdout());
    ClusterState s;
    // googletest allows one stdout capture at a time, so the first must be read before this one
    // starts. init traces the name with its prefix already added.
    testing::internal::CaptureStdout();
    s.init(3, 2, "n", 4, false);
    EXPECT_EQ("ClusterState::init(index=3, name=Cluster3: n, num_cores=2)\n", testing::internal::GetCapturedStdout());
}

} // namespace
