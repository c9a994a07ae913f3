/*
 * Checks how the back end turns SDL events into VisEvents: keys by focus and scan code, window
 * events, and mouse events sent to the region or push button concerned. Each test queues events on
 * ScriptedQueue, and poll runs one pollEvent and checks its answer. True means an event was taken
 * from the queue, even if it became None; false means none was taken. The regions belong to the
 * tests, which delete them while the back end still exists.
 */
#include <string>

#include <gtest/gtest.h>

#include "components/visualisation/backend/sdl_push_button_region.h"
#include "components/visualisation/backend/sdl_render_region.h"
#include "components/visualisation/backend/sdl_visualisation.h"
#include "components/visualisation/vis_event.h"
#include "tests/components/visualisation/backend/backend_test_support.h"

// Events from a scripted queue in place of SDL's.
class SDLEventTest : public DummyWindowTest {
protected:
    void SetUp() override
    {
        DummyWindowTest::SetUp();
        // The window has been opened with SDL's own functions by now; only from here on do events
        // come from the script.
        ScriptedQueue::install(*vis);
    }
    // Returns the event even when none was taken, so the caller can look at it in both cases.
    VisEvent poll(bool expectTaken = true)
    {
        VisEvent event;
        EXPECT_EQ(vis->pollEvent(&event), expectTaken);
        return event;
    }
    // The region is shown at once, and the caller has to delete it.
    SDLRenderRegion* renderRegion(int x, int y, int w, int h)
    {
        auto* region = static_cast<SDLRenderRegion*>(vis->createRenderRegion());
        region->setArea(x, y, w, h);
        region->setVisible(true);
        return region;
    }
    // The key code is what the button reports as keysym in place of a mouse event.
    SDLPushButtonRegion* pushButton(int x, int y, int w, int h, int keyCode)
    {
        auto* button = static_cast<SDLPushButtonRegion*>(vis->createPushButtonRegion());
        button->setArea(x, y, w, h);
        button->setKeyCode(keyCode);
        button->setVisible(true);
        return button;
    }
};

TEST_F(SDLEventTest, keyWaitsForInputFocus)
{
    ScriptedQueue::flags() = 0;
    ScriptedQueue::key(SDL_KEYDOWN, 4);
    // Repeated polls must neither drop nor deliver the key while the focus is missing.
    for (int i = 0; i < 3; ++i)
        poll(false);
    EXPECT_EQ(ScriptedQueue::events().size(), 1u);
    // 0x200 is input focus alone; a key does not need the mouse focus.
    ScriptedQueue::flags() = 0x200;
    const VisEvent event = poll();
    EXPECT_EQ(event.eventType, VisEvent::KEYDOWN);
    // Scan code 4, the A key, is reported as 49.
    EXPECT_EQ(event.keysym, 49);
    EXPECT_EQ(event.region, nullptr);
    EXPECT_EQ(event.abs_x, 0);
    EXPECT_TRUE(ScriptedQueue::events().empty());
    poll(false);
}

TEST_F(SDLEventTest, keysAreTranslatedOrDiscarded)
{
    ScriptedQueue::key(SDL_KEYUP, 41);
    // Scan code 0 is taken from the queue but becomes None, whereas 70 has no translation and is
    // still delivered, with keysym 0.
    ScriptedQueue::key(SDL_KEYDOWN, 0);
    ScriptedQueue::key(SDL_KEYDOWN, 70);
    EXPECT_EQ(poll().eventType, VisEvent::KEYUP);
    EXPECT_EQ(poll().eventType, VisEvent::None);
    const VisEvent unmapped = poll();
    EXPECT_EQ(unmapped.eventType, VisEvent::KEYDOWN);
    EXPECT_EQ(unmapped.keysym, 0);

    // SDL's scan codes end at 511, so 512 is the first value out of range: it is taken, warned
    // about and turned into None.
    ScriptedQueue::key(SDL_KEYDOWN, 512);
    testing::internal::CaptureStderr();
    const VisEvent beyond = poll();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Warning! Undefined scan symbol: '512'. Event will be discarded!\n");
    EXPECT_EQ(beyond.eventType, VisEvent::None);
}

TEST_F(SDLEventTest, closeOfAnotherWindowStaysInTheQueue)
{
    // Only the front event is looked at, so this one would hold up any event behind it; the test
    // clears it by hand before queueing the close of its own window.
    ScriptedQueue::window(14, ScriptedQueue::windowId + 1);
    poll(false);
    poll(false);
    EXPECT_EQ(ScriptedQueue::events().size(), 1u);
    EXPECT_FALSE(vis->quitRequested());
    ScriptedQueue::events().clear();
    ScriptedQueue::window(14, ScriptedQueue::windowId);
    EXPECT_EQ(poll().eventType, VisEvent::QUIT);
    EXPECT_TRUE(vis->quitRequested());
}

TEST_F(SDLEventTest, quitIsTakenAndRemembered)
{
    ScriptedQueue::quit();
    EXPECT_EQ(poll().eventType, VisEvent::QUIT);
    EXPECT_TRUE(vis->quitRequested());
}

TEST_F(SDLEventTest, exposedPresentsTheLastDirtyRectangleAgain)
{
    vis->markDirty(10, 20, 30, 40);
    // With an empty queue the poll still presents the dirty rectangle and clears the mark, yet
    // reports no event.
    poll(false);
    EXPECT_FALSE(vis->dirty());
    // The window id is a foreign one: exposed is taken whichever window it names, unlike close.
    ScriptedQueue::window(3, 99);
    EXPECT_EQ(poll().eventType, VisEvent::None);
    ASSERT_TRUE(vis->dirty());
    int left, top, right, bottom;
    // markDirty takes a position and a size, dirtyRect gives edges: 10 + 30 = 40 and 20 + 40 = 60.
    vis->dirtyRect(left, top, right, bottom);
    EXPECT_EQ(left, 10);
    EXPECT_EQ(top, 20);
    EXPECT_EQ(right, 40);
    EXPECT_EQ(bottom, 60);
    poll(false);
    EXPECT_FALSE(vis->dirty());
}

TEST_F(SDLEventTest, queueErrorIsReportedWithTheLibrarysText)
{
    ScriptedQueue::failing() = true;
    // SDL_GetError is still the real function and the scripted failure sets no text, so what it
    // says before the poll is what must be printed.
    const std::string libraryText = vis->functions().SDL_GetError();
    testing::internal::CaptureStderr();
    poll(false);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error reading the event queue: " + libraryText + "\n");
}

TEST_F(SDLEventTest, mouseEventsNeedTheirWindowAndFocus)
{
    // The region fills the window, so a refused event cannot be put down to its position.
    SDLRenderRegion* region = renderRegion(0, 0, 640, 480);
    ScriptedQueue::motion(5, 5, 1, 1, ScriptedQueue::windowId + 1);
    poll(false);
    ScriptedQueue::events().clear();
    // Input focus alone is not enough for the mouse. The same press stays queued and is delivered
    // once the flags hold 0x400, the mouse focus.
    ScriptedQueue::flags() = 0x200;
    ScriptedQueue::button(SDL_MOUSEBUTTONDOWN, 5, 5);
    poll(false);
    ScriptedQueue::flags() = 0x400;
    const VisEvent press = poll();
    EXPECT_EQ(press.eventType, VisEvent::MOUSEBUTTONDOWN);
    EXPECT_EQ(press.region, region);
    delete region;
}

TEST_F(SDLEventTest, pushButtonPressedAndReleasedOutsideStillGetsItsRelease)
{
    SDLPushButtonRegion* button = pushButton(100, 100, 50, 20, 77);
    // (110, 110) lies inside the button, which spans 100 to 149 by 100 to 119. Its state goes to 1
    // under the pointer and 2 while pressed.
    ScriptedQueue::motion(110, 110);
    EXPECT_EQ(poll().eventType, VisEvent::None);
    EXPECT_EQ(button->state(), 1);
    ScriptedQueue::button(SDL_MOUSEBUTTONDOWN, 110, 110);
    const VisEvent down = poll();
    EXPECT_EQ(down.eventType, VisEvent::KEYDOWN);
    EXPECT_EQ(down.keysym, 77);
    EXPECT_EQ(down.region, nullptr);
    EXPECT_EQ(button->state(), 2);
    // The release is far outside, but the button that took the press must still send KEYUP, or its
    // key would stay down. Its state falls back to 1, and only the next motion outside makes it 0.
    ScriptedQueue::button(SDL_MOUSEBUTTONUP, 300, 300);
    const VisEvent up = poll();
    EXPECT_EQ(up.eventType, VisEvent::KEYUP);
    EXPECT_EQ(up.keysym, 77);
    EXPECT_EQ(up.region, nullptr);
    EXPECT_EQ(button->state(), 1);
    ScriptedQueue::motion(300, 300);
    EXPECT_EQ(poll().eventType, VisEvent::None);
    EXPECT_EQ(button->state(), 0);
    delete button;
}

TEST_F(SDLEventTest, pressOverAButtonGoesToItWhileARenderRegionHoldsTheGrab)
{
    SDLRenderRegion* region = renderRegion(0, 0, 640, 480);
    SDLPushButtonRegion* button = pushButton(100, 100, 50, 20, 12);
    EXPECT_FALSE(vis->grabMouse(region));
    // The point lies in both the button and the grabbing region, and the button wins.
    ScriptedQueue::button(SDL_MOUSEBUTTONDOWN, 120, 105);
    const VisEvent down = poll();
    EXPECT_EQ(down.eventType, VisEvent::KEYDOWN);
    EXPECT_EQ(down.keysym, 12);
    ScriptedQueue::button(SDL_MOUSEBUTTONUP, 120, 105);
    EXPECT_EQ(poll().eventType, VisEvent::KEYUP);
    // No button is at (400, 300), so the press goes to the grabbing region with its button number
    // and position kept.
    ScriptedQueue::button(SDL_MOUSEBUTTONDOWN, 400, 300, 3);
    const VisEvent elsewhere = poll();
    EXPECT_EQ(elsewhere.eventType, VisEvent::MOUSEBUTTONDOWN);
    EXPECT_EQ(elsewhere.region, region);
    EXPECT_EQ(elsewhere.button, 3);
    EXPECT_EQ(elsewhere.abs_x, 400);
    vis->releaseMouse();
    EXPECT_TRUE(vis->grabMouse(button));
    vis->releaseMouse();
    delete button;
    delete region;
}

TEST_F(SDLEventTest, motionIsClampedToTheGrabbingRegion)
{
    SDLRenderRegion* region = renderRegion(10, 20, 100, 50);
    vis->grabMouse(region);
    // The region's last column is 10 + 100 - 1 = 109, so x = 115 is reported as 99; y is inside
    // and becomes 30 - 20 = 10. The relative motion is passed on unclamped.
    ScriptedQueue::motion(10 + 100 + 5, 30, 5, -2);
    const VisEvent moved = poll();
    EXPECT_EQ(moved.eventType, VisEvent::MOUSEMOTION);
    EXPECT_EQ(moved.region, region);
    EXPECT_EQ(moved.abs_x, 99);
    EXPECT_EQ(moved.abs_y, 10);
    EXPECT_EQ(moved.rel_x, 5);
    EXPECT_EQ(moved.rel_y, -2);
    EXPECT_EQ(moved.button, 0);
    // Left of and above the region, both coordinates are held at 0 instead of going negative.
    ScriptedQueue::motion(0, 0);
    const VisEvent corner = poll();
    EXPECT_EQ(corner.abs_x, 0);
    EXPECT_EQ(corner.abs_y, 0);
    vis->releaseMouse();
    delete region;
}

TEST_F(SDLEventTest, motionOverNoRegionIsNone)
{
    SDLRenderRegion* region = renderRegion(10, 20, 100, 50);
    ScriptedQueue::motion(300, 300);
    // The event is consumed although no region wants it, so it cannot block the queue.
    const VisEvent moved = poll();
    EXPECT_EQ(moved.eventType, VisEvent::None);
    EXPECT_EQ(moved.region, nullptr);
    delete region;
}

TEST_F(SDLEventTest, releaseGoesToTheRegionThatReceivedThePress)
{
    SDLRenderRegion* first = renderRegion(0, 0, 100, 100);
    SDLRenderRegion* second = renderRegion(100, 0, 100, 100);
    ScriptedQueue::button(SDL_MOUSEBUTTONDOWN, 50, 50);
    EXPECT_EQ(poll().region, first);
    // x = 150 is over the second region, but the press ties the pointer to the first without any
    // grabMouse call, and x is held at its last column, 99.
    ScriptedQueue::motion(150, 50, 100, 0);
    const VisEvent dragged = poll();
    EXPECT_EQ(dragged.region, first);
    EXPECT_EQ(dragged.abs_x, 99);
    ScriptedQueue::button(SDL_MOUSEBUTTONUP, 150, 50);
    const VisEvent up = poll();
    EXPECT_EQ(up.eventType, VisEvent::MOUSEBUTTONUP);
    EXPECT_EQ(up.region, first);
    // The release has ended the tie: the same point now belongs to the second region.
    ScriptedQueue::motion(150, 50);
    EXPECT_EQ(poll().region, second);
    delete second;
    delete first;
}

// A region destroyed while the back end still points at it must leave no
// dangling reference for the next mouse event.
TEST_F(SDLEventTest, destroyedCapturedRegionIsForgotten)
{
    SDLRenderRegion* region = renderRegion(10, 10, 100, 50);
    ScriptedQueue::button(SDL_MOUSEBUTTONDOWN, 20, 20);
    EXPECT_EQ(poll().region, region);
    // The region is now held twice, by the press and by the grab, and its destruction has to undo
    // both.
    vis->grabMouse(region);
    delete region;
    ScriptedQueue::button(SDL_MOUSEBUTTONUP, 20, 20);
    const VisEvent up = poll();
    EXPECT_EQ(up.eventType, VisEvent::None);
    EXPECT_EQ(up.region, nullptr);
}

TEST_F(SDLEventTest, destroyedHighlightedButtonIsForgotten)
{
    SDLPushButtonRegion* button = pushButton(100, 100, 50, 20, 5);
    ScriptedQueue::motion(110, 110);
    poll();
    ScriptedQueue::button(SDL_MOUSEBUTTONDOWN, 110, 110);
    poll();
    // The button is destroyed while highlighted and pressed. Neither the release nor the motion
    // that leaves its area may reach it, and no KEYUP is made up for it.
    delete button;
    ScriptedQueue::button(SDL_MOUSEBUTTONUP, 110, 110);
    EXPECT_EQ(poll().eventType, VisEvent::None);
    ScriptedQueue::motion(300, 300);
    EXPECT_EQ(poll().eventType, VisEvent::None);
}
