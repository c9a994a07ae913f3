/*
 * Draws through the real SDL library into a window on a private X server, compares a grab of that
 * window with what was drawn, then sends a key and a click with xdotool and waits for them as
 * events. Order matters: the server starts first, the environment is set next, and only then is
 * the back end created, because SDL picks its driver and display when it starts. Without a server
 * the test is skipped.
 */
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "components/visualisation/backend/sdl_bitmap_font.h"
#include "components/visualisation/backend/sdl_visualisation.h"
#include "components/visualisation/backend/vis_render_region.h"
#include "components/visualisation/vis_event.h"
#include "tests/components/visualisation/xvfb_harness.h"

namespace {

// Takes events until one of the wanted type arrives or time runs out.
bool waitFor(Visualisation& vis, int32_t type, VisEvent& event, int seconds = 10)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        // Events of other types are dropped on the way, so waits must be written in the order the
        // events arrive. The pause is taken only when nothing was pending.
        if (vis.pollEvent(&event)) {
            if (event.eventType == type)
                return true;
            continue;
        }
        usleep(5000);
    }
    return false;
}

} // namespace

// A real window on a private X server: what the back end draws reaches the
// screen, and the server's input comes back as events.
TEST(SDLEndToEndTest, windowShowsItsPixelsAndReportsKeysAndClicks)
{
    xvfb::Server server;
    const std::string whyNot = server.start();
    if (!whyNot.empty()) {
        std::printf("no X server: %s\n", whyNot.c_str());
        GTEST_SKIP() << "no X server: " << whyNot;
    }
    const xvfb::ScopedEnvironment environment({{"DISPLAY", server.display().c_str()}, {"SDL_VIDEODRIVER", "x11"}});

    const std::string title = "Velmora end to end " + std::to_string(getpid());
    // The first argument takes the place of %cpu% in the title, which gives the text the window is
    // searched by below.
    std::unique_ptr<Visualisation> vis(createVisualisation(std::to_string(getpid()).c_str(),
                                                           "Velmora end to end %cpu%"));
    ASSERT_TRUE(vis->isEnabled());
    vis->configureWindow(200, 100, 32);
    std::unique_ptr<VisRenderRegion> region(vis->createRenderRegion());
    // The region covers window columns 10 to 69 and rows 10 to 49.
    region->setArea(10, 10, 60, 40);
    region->setVisible(true);
    const uint32_t red = region->mapRGB(255, 0, 0);
    const uint32_t white = region->mapRGB(255, 255, 255);
    const uint32_t black = region->mapRGB(0, 0, 0);
    region->fillRect(red, 0, 0, 60, 40);
    // "A" at region (20, 10): its cell starts one row lower, at window (30, 21).
    region->drawString(white, black, "A", 20, 10);
    region->update(0, 0, 60, 40);
    VisEvent event;
    // Polling also presents the dirty rectangle, so without this call the drawing might not be on
    // the screen when it is grabbed. The event itself does not matter.
    vis->pollEvent(&event);

    const std::string window = xvfb::findWindow(title);
    ASSERT_FALSE(window.empty()) << "no window titled " << title;
    xvfb::Image image;
    const std::string grabError = xvfb::grab(window, image);
    ASSERT_EQ(grabError, "");
    ASSERT_EQ(image.width, 200);
    ASSERT_EQ(image.height, 100);
    // The first two points are the region's opposite corners, 10 + 60 - 1 = 69 and 10 + 40 - 1 =
    // 49; the next two lie one pixel outside and must stay black.
    EXPECT_EQ(image.at(10, 10), 0xFF0000u);
    EXPECT_EQ(image.at(69, 49), 0xFF0000u);
    EXPECT_EQ(image.at(9, 9), 0x000000u);
    EXPECT_EQ(image.at(70, 50), 0x000000u);
    // The table starts at the space, code 32, with eight bytes for each glyph: 'A' is 65, so its
    // rows start at 33 * 8 = 264.
    const uint8_t* rowsOfA = &SDLBitmapFont::glyphTable[('A' - 32) * 8];
    // Bit 0x40 is the leftmost of seven columns and bit 0x01 the last. Clear bits must show the
    // black background.
    for (int row = 0; row < 8; ++row)
        for (int column = 0; column < 7; ++column)
            EXPECT_EQ(image.at(30 + column, 21 + row), (rowsOfA[row] & (0x40 >> column)) ? 0xFFFFFFu : 0u)
                << column << "," << row;

    int status = 0;
    // Keys are taken only while the window has input focus, so the focus is set and waited for
    // first.
    xvfb::run({"xdotool", "windowfocus", "--sync", window}, status);
    xvfb::run({"xdotool", "key", "a"}, status);
    ASSERT_EQ(status, 0);
    ASSERT_TRUE(waitFor(*vis, VisEvent::KEYDOWN, event));
    EXPECT_EQ(event.keysym, 49);
    EXPECT_EQ(event.region, nullptr);
    ASSERT_TRUE(waitFor(*vis, VisEvent::KEYUP, event));
    EXPECT_EQ(event.keysym, 49);

    // The click is at window (40, 30); less the region's origin (10, 10) the event must report
    // (30, 20).
    xvfb::run({"xdotool", "mousemove", "--window", window, "40", "30", "click", "1"}, status);
    ASSERT_EQ(status, 0);
    ASSERT_TRUE(waitFor(*vis, VisEvent::MOUSEBUTTONDOWN, event));
    EXPECT_EQ(event.button, 1);
    EXPECT_EQ(event.region, region.get());
    EXPECT_EQ(event.abs_x, 30);
    EXPECT_EQ(event.abs_y, 20);
    ASSERT_TRUE(waitFor(*vis, VisEvent::MOUSEBUTTONUP, event));
    EXPECT_EQ(event.region, region.get());
    region.reset();
}
