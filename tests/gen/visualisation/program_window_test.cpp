// The program's dashboard window on a private X server: its title and size,
// what it shows read back through xwd against the same texts drawn by the
// widget kit into a reference window, a click on the rate button, and the
// poll thread it starts only with a window.

#include "tests/gen/program_runner.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "components/visualisation/backend/sdl_visualisation.h"
#include "components/visualisation/backend/vis_render_region.h"
#include "components/visualisation/vis_event.h"
#include "components/visualisation/widgets/cicount.h"
#include "components/visualisation/widgets/clabel.h"
#include "tests/components/visualisation/xvfb_harness.h"
#include "tests/host/threads_named.h"

namespace {

using hosttest::threadsNamed;
using programtest::program_run;

const std::string k_program = VELMORA_PROGRAM;
const char k_title[] = "Zolvar Models - Velmora";
constexpr int k_width = 1256;
constexpr int k_height = 603;
// Printed once the platform has been reset, so every component's init ran.
const char k_afterReset[] = "se.ChassisCtrlRegsHOST_SYS_RST_CTRL set to 0x1";

// The program takes an interrupt as a request to stop only once its run guard
// watches for it (a little after the reset line); before that the signal's
// default action ends the process.
void interruptOnceRunning(program_run& program)
{
    for (int i = 0; i < 1200 && threadsNamed(program.pid(), "ZM RunGuard") == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    program.send_signal(SIGINT);
}

// Grabs the window until `ready` holds of the image or time runs out;
// answers "" or what went wrong.
std::string grabWhen(const std::string& window, xvfb::Image& image, const std::function<bool()>& ready,
                     int seconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    std::string error;
    do {
        error = xvfb::grab(window, image);
        if (error.empty() && ready())
            return "";
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    } while (std::chrono::steady_clock::now() < deadline);
    return error.empty() ? "the window never showed what was waited for" : error;
}

struct Rect {
    const char* what;
    int x, y, width, height;
};

// The first pixel of `r` where the two images differ, as text; "" when none.
std::string firstDifference(const xvfb::Image& shown, const xvfb::Image& reference, const Rect& r)
{
    for (int y = r.y; y < r.y + r.height; ++y)
        for (int x = r.x; x < r.x + r.width; ++x)
            if (shown.at(x, y) != reference.at(x, y)) {
                char text[96];
                std::snprintf(text, sizeof text, "%s differs at (%d, %d): %06X, reference %06X", r.what, x, y,
                              shown.at(x, y), reference.at(x, y));
                return text;
            }
    return "";
}

bool hasInk(const xvfb::Image& image, const Rect& r)
{
    for (int y = r.y; y < r.y + r.height; ++y)
        for (int x = r.x; x < r.x + r.width; ++x)
            if (image.at(x, y) != 0)
                return true;
    return false;
}

// A window of the dashboard's size with regions where the dashboard has its
// tree, general panel and status area, for the widget kit to draw into.
class ReferenceWindow {
public:
    explicit ReferenceWindow(const std::string& title) : title_(title)
    {
        vis_.reset(createVisualisation("", title.c_str()));
        if (!vis_->isEnabled())
            return;
        vis_->configureWindow(k_width, k_height, 24);
        const int areas[3][4] = {{6, 3, 250, 600}, {256, 3, 200, 300}, {256, 303, 200, 400}};
        for (int i = 0; i < 3; ++i) {
            regions_[i].reset(vis_->createRenderRegion());
            regions_[i]->setArea(areas[i][0], areas[i][1], areas[i][2], areas[i][3]);
            regions_[i]->setVisible(true);
            regions_[i]->fillRect(regions_[i]->mapRGB(0, 0, 0), 0, 0, areas[i][2], areas[i][3]);
        }
    }
    ~ReferenceWindow()
    {
        for (auto& r : regions_)
            r.reset();
        vis_.reset();
    }
    bool enabled() const { return vis_->isEnabled(); }
    VisRenderRegion* tree() { return regions_[0].get(); }
    VisRenderRegion* general() { return regions_[1].get(); }
    VisRenderRegion* status() { return regions_[2].get(); }

    // Presents what was drawn and reads it back.
    std::string grab(xvfb::Image& image)
    {
        VisEvent event;
        vis_->pollEvent(&event);
        const std::string id = xvfb::findWindow(title_, k_width, k_height, 30);
        if (id.empty())
            return "no reference window";
        return grabWhen(
            id, image,
            [&] {
                vis_->pollEvent(&event);
                return image.width == k_width && image.height == k_height;
            },
            30);
    }

private:
    std::string title_;
    std::unique_ptr<Visualisation> vis_;
    std::unique_ptr<VisRenderRegion> regions_[3];
};

// A counter as the dashboard lays it out: 15 digits, right-justified in 132 pixels.
void drawCounter(VisRenderRegion* region, int x, int y, unsigned long long value)
{
    Cicount counter(region, x, y, 15);
    counter.setWidth(132);
    counter.setRightJustify();
    counter.setCount(value);
    counter.redraw();
}

class ProgramWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string whyNot = server.start("1600x1000x24");
        if (!whyNot.empty()) {
            std::printf("skipped: no X server: %s\n", whyNot.c_str());
            GTEST_SKIP() << "no X server: " << whyNot;
        }
        int status = 0;
        for (const char* tool : {"xdotool", "xwd"}) {
            xvfb::run({"sh", "-c", std::string("command -v ") + tool + " >/dev/null"}, status);
            if (status != 0) {
                std::printf("skipped: %s is not installed\n", tool);
                GTEST_SKIP() << tool << " is not installed";
            }
        }
        environment.reset(new xvfb::ScopedEnvironment(
            {{"DISPLAY", server.display().c_str()}, {"SDL_VIDEODRIVER", "x11"}}));
    }

    // The host-time limit ends a run the test leaves to itself.
    std::unique_ptr<program_run> start(const std::vector<std::string>& extra, const char* timeLimit = "600")
    {
        std::vector<std::string> arguments = {"--timelimit", timeLimit};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        return std::unique_ptr<program_run>(new program_run(
            k_program, arguments, {"DISPLAY=" + server.display(), "SDL_VIDEODRIVER=x11"}));
    }

    xvfb::Server server;
    // Put back when the fixture goes, after its windows are closed.
    std::unique_ptr<xvfb::ScopedEnvironment> environment;
};

TEST_F(ProgramWindow, ShowsTheDashboardAndTheRateButtonAnswersAClick)
{
    std::unique_ptr<program_run> program = start({});
    // Init makes the window twice (its size, then the panels' reconfiguration):
    // after reset it is the one that stays.
    ASSERT_TRUE(program->wait_for_output(k_afterReset, 120000));
    const std::string window = xvfb::findWindow(k_title, k_width, k_height, 120);
    ASSERT_FALSE(window.empty()) << "no window \"" << k_title << "\" of " << k_width << " x " << k_height;
    int status = 0;
    EXPECT_EQ(std::string(k_title) + "\n", xvfb::run({"xdotool", "getwindowname", window}, status));

    // Drawn once the tree's separator and the counters show. A counter's
    // band stops above the next row's run-state icon.
    const Rect rootLabel{"the root label", 6, 3, 248, 14};
    const Rect counters[] = {
        {"the secure enclave's total", 262, 148, 132, 11},
        {"cluster 0's total", 262, 352, 132, 11},
        {"core 0's count", 262, 400, 132, 11},
    };
    xvfb::Image shown;
    ASSERT_EQ("", grabWhen(
                      window, shown,
                      [&] {
                          return shown.width == k_width && shown.height == k_height &&
                                 shown.at(254, 300) == 0xFFFFFFu && hasInk(shown, rootLabel) &&
                                 hasInk(shown, counters[1]);
                      },
                      120));
    for (int y : {3, 100, 301, 602}) {
        EXPECT_EQ(0xFFFFFFu, shown.at(254, y)) << "separator at y " << y;
        EXPECT_EQ(0xFFFFFFu, shown.at(255, y)) << "separator at y " << y;
        EXPECT_EQ(0x000000u, shown.at(253, y)) << "left of the separator at y " << y;
    }
    // The rate button: 11 x 11 in (63, 0, 0) while the limiter is off.
    for (int y = 6; y < 17; ++y)
        for (int x = 426; x < 437; ++x)
            ASSERT_EQ(0x3F0000u, shown.at(x, y)) << "rate button at (" << x << ", " << y << ")";
    EXPECT_NE(0x3F0000u, shown.at(425, 6));
    EXPECT_NE(0x3F0000u, shown.at(437, 6));
    EXPECT_NE(0x3F0000u, shown.at(426, 5));
    EXPECT_NE(0x3F0000u, shown.at(426, 17));

    {
        ReferenceWindow reference("Velmora reference " + std::to_string(getpid()));
        ASSERT_TRUE(reference.enabled());
        Clabel root(reference.tree(), "+ Application Processors", 6, 3);
        root.redraw();
        // The inert processor models count nothing.
        drawCounter(reference.general(), 6, 145, 0);
        drawCounter(reference.status(), 6, 49, 0);
        drawCounter(reference.status(), 6, 97, 0);
        xvfb::Image expected;
        ASSERT_EQ("", reference.grab(expected));
        EXPECT_EQ("", firstDifference(shown, expected, rootLabel));
        for (const Rect& r : counters)
            EXPECT_EQ("", firstDifference(shown, expected, r));
    }

    xvfb::run({"xdotool", "mousemove", "--sync", "--window", window, "431", "11", "click", "1"}, status);
    ASSERT_EQ(0, status);
    const Rect rateLabel{"the rate label", 256, 3, 160, 14};
    ASSERT_EQ("", grabWhen(
                      window, shown, [&] { return shown.at(426, 6) == 0xFF0000u && shown.at(436, 16) == 0xFF0000u; },
                      60))
        << "the button turns (255, 0, 0)";
    {
        ReferenceWindow reference("Velmora reference on " + std::to_string(getpid()));
        ASSERT_TRUE(reference.enabled());
        Clabel label(reference.general(), 14, 6, 3);
        label.setLabel("Rate Limit  ON");
        label.redraw();
        xvfb::Image expected;
        ASSERT_EQ("", reference.grab(expected));
        EXPECT_EQ("", firstDifference(shown, expected, rateLabel));
    }

    EXPECT_EQ(1, threadsNamed(program->pid(), "ZM GUI"));
    EXPECT_EQ(0, threadsNamed(program->pid(), "llvmpipe-0")) << "the window is presented without a GL driver";
    interruptOnceRunning(*program);
    const programtest::program_result r = program->finish(60000);
    EXPECT_EQ(0, r.exit_code) << r.out << r.err;
    EXPECT_EQ(std::string::npos, (r.out + r.err).find("Call to undefined behaviour")) << r.out << r.err;
}

// The poll thread exists only with a window: counted in the running program,
// with the window as the case that shows the count can see it.
TEST_F(ProgramWindow, OnlyAWindowStartsThePollThread)
{
    const struct {
        const char* disable;
        int threads;
    } cases[] = {{"false", 1}, {"true", 0}};
    for (const auto& c : cases) {
        std::unique_ptr<program_run> program =
            start({"-C", std::string("disable_visualisation=") + c.disable}, "5");
        ASSERT_TRUE(program->wait_for_output(k_afterReset, 120000)) << c.disable;
        EXPECT_EQ(c.threads, threadsNamed(program->pid(), "ZM GUI")) << c.disable;
        const programtest::program_result r = program->finish(120000);
        EXPECT_EQ(0, r.exit_code) << c.disable << r.out << r.err;
    }
}

// With only DISPLAY to go by, no driver named and no Wayland around, the
// program still finds the X server and opens its window, without a word from
// the graphics library: its error output holds only the program's own line
// on the interrupt.
TEST_F(ProgramWindow, OpensOnTheXDisplayWithoutADriverNamed)
{
    const xvfb::ScopedEnvironment nothingElse(
        {{"SDL_VIDEODRIVER", nullptr}, {"WAYLAND_DISPLAY", nullptr}, {"XDG_RUNTIME_DIR", nullptr}});
    program_run program(k_program, {"--timelimit", "600"}, {"DISPLAY=" + server.display()});
    ASSERT_TRUE(program.wait_for_output(k_afterReset, 120000));
    EXPECT_FALSE(xvfb::findWindow(k_title, k_width, k_height, 120).empty())
        << "no window \"" << k_title << "\" of " << k_width << " x " << k_height;
    EXPECT_EQ(1, threadsNamed(program.pid(), "ZM GUI"));
    interruptOnceRunning(program);
    const programtest::program_result r = program.finish(60000);
    EXPECT_EQ(0, r.exit_code) << r.out << r.err;
    EXPECT_EQ("INFO: SIGINT received: the run ends once it is saved; a second signal ends it at once\n", r.err);
    EXPECT_EQ(std::string::npos, r.out.find("Visualisation setup failed")) << r.out;
}

} // namespace
