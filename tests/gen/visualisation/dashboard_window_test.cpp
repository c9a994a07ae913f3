// The dashboard on the real SDL2 back end in a private X server: a key typed
// into its window reaches the board's keyboard through the update.

#include "tests/gen/visualisation/dashboard_rig.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>

#include "components/visualisation/backend/sdl_visualisation.h"
#include "tests/components/visualisation/xvfb_harness.h"

namespace {

using namespace dashboard_rig;

class DashboardWindow : public DashboardTest {
protected:
    void SetUp() override
    {
        DashboardTest::SetUp();
        const std::string whyNot = server.start("1600x1000x24");
        if (!whyNot.empty()) {
            std::printf("skipped: no X server: %s\n", whyNot.c_str());
            GTEST_SKIP() << "no X server: " << whyNot;
        }
        int status = 0;
        xvfb::run({"sh", "-c", "command -v xdotool >/dev/null"}, status);
        if (status != 0) {
            std::printf("skipped: xdotool is not installed\n");
            GTEST_SKIP() << "xdotool is not installed";
        }
        environment.reset(new xvfb::ScopedEnvironment(
            {{"DISPLAY", server.display().c_str()}, {"SDL_VIDEODRIVER", "x11"}}));
        dashboardHooks().createVisualisation = &createVisualisation;
    }

    // Runs updates, with a little simulated time between them, until the
    // board saw `count` key calls or time runs out.
    std::vector<Call> keysAfterUpdates(size_t count, int seconds)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        std::vector<Call> keys;
        while (std::chrono::steady_clock::now() < deadline) {
            sc_core::sc_start(sc_core::sc_time(1, sc_core::SC_MS));
            update(10);
            keys.clear();
            for (const Call& c : board.calls)
                if (c.what == "keyDown" || c.what == "keyUp")
                    keys.push_back(c);
            if (keys.size() >= count)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return keys;
    }

    xvfb::Server server;
    // Put back when the fixture goes, after its windows are closed.
    std::unique_ptr<xvfb::ScopedEnvironment> environment;
};

TEST_F(DashboardWindow, ATypedKeyReachesTheKeyboardDownThenUp)
{
    make(ke::Params());
    init();
    reset();
    ASSERT_TRUE(dash->isActive());
    update();
    const std::string window = xvfb::findWindow("Zolvar Models - Brelvany mid", 1256, 603, 60);
    ASSERT_FALSE(window.empty());
    int status = 0;
    xvfb::run({"xdotool", "windowfocus", "--sync", window}, status);
    ASSERT_EQ(0, status);
    xvfb::run({"xdotool", "key", "a"}, status);
    ASSERT_EQ(0, status);
    const std::vector<Call> keys = keysAfterUpdates(2, 60);
    ASSERT_EQ(2u, keys.size());
    EXPECT_EQ("keyDown", keys[0].what);
    EXPECT_EQ(49, keys[0].a);
    EXPECT_EQ("keyUp", keys[1].what);
    EXPECT_EQ(49, keys[1].a);
    for (const Call& c : keys)
        EXPECT_EQ(std::this_thread::get_id(), c.thread) << "on the simulation thread";
}

} // namespace
