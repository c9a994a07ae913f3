// The clock watchers of the host, the enclave and the external system in the
// whole platform: start-up, a second reset and the teardown report each
// watcher's rate once per reset and nothing else, however the board's
// clocks are pushed again while they reset; a real change of the board's
// reference clock is reported as it happens.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "components/clocks/clock_divider.h"
#include "framework/kelvor/kelvor_component.h"
#include "gen/system/iot_velmora_get_factory.h"
#include "tests/gen/extsys/extsys_rig.h"

namespace {

using extsystest::Log;
using extsystest::Rig;
using extsystest::with;

const std::string host50 = "1:IoT_Velmora.host.c0_clockWatcher: frequency = 50MHz\n";
const std::string se50 = "1:IoT_Velmora.se.clockWatcher: frequency = 50MHz\n";
const std::string extsys50 = "1:IoT_Velmora.extsys0.clockWatcher: frequency = 50MHz\n";

// The watchers' reports among the messages, in order; the rest dropped.
Log reports(Log& messages)
{
    Log found;
    for (const std::string& m : messages)
        if (m.find("lockWatcher: frequency") != std::string::npos)
            found.push_back(m);
    messages.clear();
    return found;
}

struct WatchedPlatform {
    WatchedPlatform()
        : rig(new Rig(&IoT_Velmora_NMS::IoT_Velmora_GetFactory, "IoT_Velmora",
                      with({{"extsys0.extsys_terminal.quiet", "1"},
                            {"disable_visualisation", "1"},
                            {"host.monitor_clocks", "1"},
                            {"se.monitor_clocks", "1"},
                            {"extsys0.monitor_clocks", "1"}})))
    {
        extsystest::expectCleanWiring(rig->constructionOutput());
    }
    std::unique_ptr<Rig> rig;
};

TEST(ClockWatchersInThePlatform, EachResetReportsEveryWatchersRateOnceAndTheTeardownNothing)
{
    WatchedPlatform platform;
    Rig& rig = *platform.rig;
    testing::internal::CaptureStdout();
    rig.start(); // the subsystems reset before the board re-pushes its clocks
    std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ((Log{host50, se50, extsys50}), reports(rig.messages)) << printed;

    testing::internal::CaptureStdout();
    rig.reset(0);
    printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ((Log{host50, se50, extsys50}), reports(rig.messages)) << printed;

    testing::internal::CaptureStdout();
    rig.terminate();
    platform.rig.reset();
    printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(std::string::npos, printed.find("lockWatcher")) << printed;
}

TEST(ClockWatchersInThePlatform, ARealChangeOfTheBoardsReferenceClockIsReportedOnce)
{
    WatchedPlatform platform;
    Rig& rig = *platform.rig;
    testing::internal::CaptureStdout();
    rig.start();
    testing::internal::GetCapturedStdout();
    reports(rig.messages);
    auto* reference = dynamic_cast<ke::ClockDivider*>(rig.child("board").findChild("clockRef"));
    ASSERT_NE(nullptr, reference);
    reference->setRate(25000000, 1);
    // The host's and the enclave's clocks come from it; the external
    // system's from a master clock of its own. A source tells its observers
    // in the order of their addresses, so the two reports come in either
    // order.
    Log reported = reports(rig.messages);
    std::sort(reported.begin(), reported.end());
    EXPECT_EQ((Log{"1:IoT_Velmora.host.c0_clockWatcher: frequency = 25MHz\n",
                   "1:IoT_Velmora.se.clockWatcher: frequency = 25MHz\n"}),
              reported);
}

} // namespace
