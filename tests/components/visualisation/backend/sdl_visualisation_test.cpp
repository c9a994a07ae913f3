/*
 * These tests cover the visualisation itself: title templates, key codes, starting with and
 * without a display, signal handlers, and how changes reach the screen. The plain tests call free
 * or static functions or build their own object, while the DummyWindowTest ones share a fixture
 * with an open 640x480 window. There markDirty gathers changes into one clipped rectangle, and
 * pollEvent presents the window once and clears that rectangle. Signal handlers and environment
 * variables belong to the whole process, so the tests that use them set the state they need first.
 */
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "components/visualisation/backend/sdl_visualisation.h"
#include "components/visualisation/backend/vis_render_region.h"
#include "components/visualisation/vis_event.h"
#include "tests/components/visualisation/backend/backend_test_support.h"
#include "tests/components/visualisation/xvfb_harness.h"

namespace {

struct TitleCase {
    const char* titleTemplate;
    const char* replacement;
    const char* title;
};

// Only a complete %cpu% counts as a placeholder, so "%cpu" stays as it is. After the first
// replacement the rest is kept literally: "a%cpu%b%cpu%" with X gives "aXb%cpu%". An empty
// replacement simply removes the placeholder.
const TitleCase titleCases[] = {
    {"Zolvar Models - %cpu%", "Brelvany mid", "Zolvar Models - Brelvany mid"},
    {"a%cpu%b%cpu%", "X", "aXb%cpu%"},
    {"%cpu", "X", "%cpu"},
    {"no placeholder here", "X", "no placeholder here"},
    {"%cpu%", "", ""},
};

struct KeyCase {
    int scanCode;
    int32_t keyCode;
};

// A scan code without a key code maps to 0, as in the last three rows. 511 is the highest index
// below SDL_NUM_SCANCODES, so it checks the end of the range.
const KeyCase keyCases[] = {
    {41, 1}, {224, 48}, {226, 74}, {4, 49}, {30, 21}, {154, 14}, {118, 106}, {70, 0}, {227, 0}, {511, 0},
};

} // namespace

TEST(SDLVisualisationTest, titleReplacesOnlyTheFirstPlaceholder)
{
    for (const TitleCase& c : titleCases)
        EXPECT_EQ(visualisationTitle(c.replacement, c.titleTemplate), c.title) << c.titleTemplate;
}

TEST(SDLVisualisationTest, createVisualisationTitlesTheWindow)
{
    // The replacement comes first and the template second. The caller owns the result and deletes
    // it through the Visualisation interface.
    Visualisation* vis = createVisualisation("Brelvany mid", "Zolvar Models - %cpu%");
    ASSERT_NE(vis, nullptr);
    EXPECT_TRUE(vis->isEnabled());
    delete vis;
}

TEST(SDLVisualisationTest, scanCodesMapToKeyCodes)
{
    SDLVisualisation vis("keys");
    for (const KeyCase& c : keyCases)
        EXPECT_EQ(SDLVisualisation::keyCodeOf(c.scanCode), c.keyCode) << c.scanCode;
}

namespace {
// Only the address matters: it differs from SIG_DFL, so a replaced handler shows.
void customHandler(int) {}

// sa_handler may share storage with sa_sigaction, and SA_SIGINFO tells which of them is in force,
// so both the pointer and that flag must agree. Masks and other flags are not compared.
bool sameHandling(const struct sigaction& a, const struct sigaction& b)
{
    return a.sa_handler == b.sa_handler && (a.sa_flags & SA_SIGINFO) == (b.sa_flags & SA_SIGINFO);
}
} // namespace

// SDL by itself takes over SIGINT and SIGTERM where they still have the default handling. SIGINT
// is therefore set to the default and SIGTERM to a custom handler, to cover both starting points.
TEST(SDLVisualisationTest, startingLeavesTheProgramsSignalHandlersAsTheyWere)
{
    struct sigaction custom {};
    custom.sa_handler = &customHandler;
    sigemptyset(&custom.sa_mask);
    ASSERT_EQ(sigaction(SIGTERM, &custom, nullptr), 0);
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    ASSERT_EQ(sigaction(SIGINT, &standard, nullptr), 0);

    struct sigaction intBefore {}, termBefore {};
    sigaction(SIGINT, nullptr, &intBefore);
    sigaction(SIGTERM, nullptr, &termBefore);
    {
        // The inner scope ends the visualisation before the last check, so that shutting down is
        // tested as well as starting.
        SDLVisualisation vis("signals");
        ASSERT_TRUE(vis.isEnabled());
        struct sigaction intAfter {}, termAfter {};
        sigaction(SIGINT, nullptr, &intAfter);
        sigaction(SIGTERM, nullptr, &termAfter);
        EXPECT_TRUE(sameHandling(intAfter, intBefore));
        EXPECT_EQ(intAfter.sa_handler, SIG_DFL);
        EXPECT_TRUE(sameHandling(termAfter, termBefore));
        EXPECT_EQ(termAfter.sa_handler, &customHandler);
    }
    struct sigaction intAfterQuit {};
    sigaction(SIGINT, nullptr, &intAfterQuit);
    EXPECT_EQ(intAfterQuit.sa_handler, SIG_DFL);
}

// Without a display SDL is not started at all, so its probing says nothing
// and no invisible stand-in window pretends to be one; a display that is set
// but fails is a real failure, left for the dashboard to report.
TEST(SDLVisualisationTest, withoutADisplayNothingIsStartedAndNothingPrinted)
{
    // mkdtemp writes the final name over the X characters, so the pattern has to be a writable
    // array and not a string literal.
    char pattern[] = "/tmp/velmora_runtime_XXXXXX";
    const std::string runtimeFolder = mkdtemp(pattern);
    // A null driver stands for an unset variable, which differs from an empty one. enabled and
    // noDisplay are never both true; both are false for the display that is set but does not
    // answer.
    struct Case {
        const char* what;
        const char* display;
        const char* waylandDisplay;
        const char* runtimeFolder;
        const char* driver;
        bool enabled;
        bool noDisplay;
    };
    // No X server answers on display 9999.
    const Case cases[] = {
        {"no display at all", nullptr, nullptr, nullptr, nullptr, false, true},
        {"empty display variables", "", "", nullptr, "", false, true},
        {"a runtime folder without a Wayland socket", nullptr, nullptr, runtimeFolder.c_str(), nullptr, false, true},
        {"an X display that does not answer", ":9999", nullptr, nullptr, nullptr, false, false},
        {"a driver the user chose", nullptr, nullptr, nullptr, "dummy", true, false},
    };
    for (const Case& c : cases) {
        // The variables must be in place before the visualisation is built, since SDL reads them
        // when it starts.
        const xvfb::ScopedEnvironment environment({{"DISPLAY", c.display},
                                                   {"WAYLAND_DISPLAY", c.waylandDisplay},
                                                   {"XDG_RUNTIME_DIR", c.runtimeFolder},
                                                   {"SDL_VIDEODRIVER", c.driver}});
        // Capturing begins before the constructor and ends after the destructor, so output from
        // shutting down counts too.
        testing::internal::CaptureStderr();
        {
            SDLVisualisation vis("display probe");
            EXPECT_EQ(c.enabled, vis.isEnabled()) << c.what;
            EXPECT_EQ(c.noDisplay, vis.hasNoDisplay()) << c.what;
        }
        const std::string printed = testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::string::npos, printed.find("XDG_RUNTIME_DIR")) << c.what << ": " << printed;
        if (c.noDisplay) {
            EXPECT_EQ("", printed) << c.what;
        }
        // A std::string must not be built from null, so "<unset>" takes its place. It also keeps
        // an unset variable apart from the empty one in the second row.
        const char* driverAfter = std::getenv("SDL_VIDEODRIVER");
        EXPECT_EQ(c.driver != nullptr ? c.driver : "<unset>", std::string(driverAfter ? driverAfter : "<unset>"))
            << c.what << ": the driver list SDL started with is not left behind";
    }
    rmdir(runtimeFolder.c_str());
}

// The first mark spans -10 to 10 and is cut to 0 to 10. The second is cut at 640 and 480. Only one
// rectangle is kept, so the union of two small corners becomes the whole window.
TEST_F(DummyWindowTest, dirtyRectangleIsClippedThenGrowsToTheUnion)
{
    EXPECT_FALSE(vis->dirty());
    int left, top, right, bottom;
    vis->markDirty(-10, -10, 20, 20);
    ASSERT_TRUE(vis->dirty());
    vis->dirtyRect(left, top, right, bottom);
    EXPECT_EQ(left, 0);
    EXPECT_EQ(top, 0);
    EXPECT_EQ(right, 10);
    EXPECT_EQ(bottom, 10);
    vis->markDirty(600, 470, 100, 100);
    vis->dirtyRect(left, top, right, bottom);
    EXPECT_EQ(left, 0);
    EXPECT_EQ(top, 0);
    EXPECT_EQ(right, 640);
    EXPECT_EQ(bottom, 480);
}

// One side of zero length is enough to make the rectangle empty, whatever the other side is.
TEST_F(DummyWindowTest, emptyRectangleMarksNothing)
{
    vis->markDirty(5, 5, 0, 10);
    vis->markDirty(5, 5, 10, 0);
    EXPECT_FALSE(vis->dirty());
}

namespace {
// The replacement is called through a plain function pointer and cannot capture anything, so the
// counter and the real function live outside the test.
int presents = 0;
decltype(&::SDL_RenderPresent) realPresent = nullptr;
void countingPresent(SDL_Renderer* renderer)
{
    ++presents;
    realPresent(renderer);
}
} // namespace

TEST_F(DummyWindowTest, onePresentationPerPollWhileDirtyNoneOtherwise)
{
    ScriptedQueue::install(*vis);
    // The real function must be saved before the entry is replaced; otherwise countingPresent
    // would end up calling itself.
    realPresent = vis->functions().SDL_RenderPresent;
    vis->functions().SDL_RenderPresent = &countingPresent;
    presents = 0;
    VisEvent event;
    vis->pollEvent(&event);
    EXPECT_EQ(presents, 0);
    vis->markDirty(1, 1, 5, 5);
    // Two separate marks before one poll still give a single presentation. The poll after that
    // finds nothing dirty and adds none.
    vis->markDirty(100, 100, 5, 5);
    vis->pollEvent(&event);
    EXPECT_EQ(presents, 1);
    EXPECT_FALSE(vis->dirty());
    vis->pollEvent(&event);
    EXPECT_EQ(presents, 1);
}

// After a restart the window is gone until configureWindow is called. Regions can still be created
// and placed in between, but lock gives null and mapRGB gives 0.
TEST_F(DummyWindowTest, restartLeavesItEnabledWithoutWindow)
{
    vis->restart();
    EXPECT_TRUE(vis->isEnabled());
    EXPECT_EQ(vis->windowSurface(), nullptr);
    VisRenderRegion* region = vis->createRenderRegion();
    region->setArea(0, 0, 10, 10);
    region->setVisible(true);
    EXPECT_EQ(region->lock(), nullptr);
    EXPECT_EQ(region->mapRGB(1, 2, 3), 0u);
    vis->configureWindow(320, 200, 32);
    ASSERT_NE(vis->windowSurface(), nullptr);
    EXPECT_EQ(vis->windowSurface()->w, 320);
    // The region came as a raw pointer and belongs to the test, which deletes it while vis still
    // exists.
    delete region;
}

TEST_F(DummyWindowTest, surfaceDescriptionListsTheSurface)
{
    const std::string text = vis->describeSurface(surface());
    // Comparing with 0 ties this text to the very start of the description; the later parts may
    // stand anywhere. The pitch value itself is left open.
    EXPECT_EQ(text.find("    Surface: \n        .w: 640\n        .h: 480\n        .pitch: "), 0u) << text;
    EXPECT_NE(text.find("        .format:\n            ->BitsPerPixel: 32\n"), std::string::npos) << text;
    // Masks are printed in hexadecimal without a prefix: ff0000 puts red in bits 16 to 23.
    EXPECT_NE(text.find("            ->Rmask: ff0000\n"), std::string::npos) << text;
}
