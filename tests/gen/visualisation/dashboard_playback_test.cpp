// Keys typed into the window are recorded with their simulated times, and
// a second run plays them back to the board's keyboard at the same times,
// also without a window.

#include "tests/gen/visualisation/dashboard_rig.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

namespace {

using namespace dashboard_rig;

// The parameter is true when the playback run has its window disabled. Recording needs the window
// in both cases, since the keys are typed there.
class DashboardPlayback : public DashboardTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        DashboardTest::SetUp();
        // mkdtemp writes the folder's name over the X's, so the pattern must be a writable array
        // and not a literal.
        char pattern[] = "/tmp/velmora_dashboard_XXXXXX";
        folder = mkdtemp(pattern);
        file = folder + "/keys.rec";
    }
    void TearDown() override
    {
        // The dashboard goes first, so nothing of it still uses the file when it is removed. The
        // folder must be empty before rmdir can delete it.
        DashboardTest::TearDown();
        std::remove(file.c_str());
        rmdir(folder.c_str());
    }
    // Runs to an absolute simulated time in seconds. A time already reached runs nothing.
    void runTo(double seconds)
    {
        const double left = seconds - sc_core::sc_time_stamp().to_seconds();
        if (left > 0)
            sc_core::sc_start(sc_core::sc_time(left, sc_core::SC_SEC));
    }
    std::string folder;
    std::string file;
};

TEST_P(DashboardPlayback, ReplayedKeysReachTheKeyboardAtTheirTimes)
{
    ke::Params recording;
    recording["recorder.recordingFileName"] = file;
    make(recording, {1});
    init();
    reset();
    // Simulated time belongs to the process and goes on from test to test, so key times count from
    // here and not from zero.
    const double start = sc_core::sc_time_stamp().to_seconds();
    const double times[] = {0.5, 0.75, 2.0};
    const int32_t keys[][2] = {{VisEvent::KEYDOWN, 49}, {VisEvent::KEYUP, 49}, {VisEvent::KEYDOWN, 30}};
    for (int i = 0; i < 3; ++i) {
        runTo(start + times[i]);
        queue(keys[i][0], keys[i][1]);
        update();
    }
    auto keysOf = [](const Board& b) {
        std::vector<Call> keys;
        for (const Call& c : b.calls)
            if (c.what == "keyDown" || c.what == "keyUp")
                keys.push_back(c);
        return keys;
    };
    const std::vector<Call> typed = keysOf(board);
    ASSERT_EQ(3u, typed.size());
    runTo(start + 3.0);
    finish();

    // Playback only; the window is optional.
    Board second;
    ke::Params playback;
    playback["recorder.playbackFileName"] = file;
    if (GetParam())
        playback["disable_visualisation"] = "true";
    // The second board logs separately, so replayed keys don't mix with the typed ones.
    make(playback, {1}, true, &second);
    init();
    reset();
    const uint64_t replayStart = sc_core::sc_time_stamp().value();
    runTo(sc_core::sc_time_stamp().to_seconds() + 3.0);
    const std::vector<Call> replayed = keysOf(second);
    // A failed assertion leaves the body and destroys the local board, while TearDown would still
    // terminate the dashboard through it. So the dashboard is finished first.
    if (typed.size() != replayed.size())
        finish();
    ASSERT_EQ(typed.size(), replayed.size());
    // Seconds to picoseconds, rounded to nearest: a start of 1.5 s gives 1500000000000.
    const uint64_t recordStart = static_cast<uint64_t>(start * 1e12 + 0.5);
    for (size_t i = 0; i < typed.size(); ++i) {
        EXPECT_EQ(typed[i].what, replayed[i].what) << i;
        EXPECT_EQ(typed[i].a, replayed[i].a) << i;
        // A stamp counts 10 ns units.
        const int64_t recorded = static_cast<int64_t>(typed[i].at - recordStart);
        const int64_t at = static_cast<int64_t>(replayed[i].at - replayStart);
        // 10000 ps is one 10 ns unit, the most that rounding to a stamp can shift a key.
        EXPECT_NEAR(recorded, at, 10000) << i;
        EXPECT_EQ(std::this_thread::get_id(), replayed[i].thread);
    }
    finish();
}

INSTANTIATE_TEST_SUITE_P(WindowOrNot, DashboardPlayback, ::testing::Values(false, true));

} // namespace
