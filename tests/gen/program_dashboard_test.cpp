// The program with the SDL2 library hidden: the dashboard reports what the
// loader tried and that the window is disabled, and the simulation runs on.

#include "program_runner.h"
#include "tests/host/scratch_path.h"
#include "tests/host/small_file_system.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/components/visualisation/xvfb_harness.h"

namespace {

using programtest::program_result;
using programtest::run_program;

const std::string k_program = VELMORA_PROGRAM;
const char k_warning[] =
    "WARNING: vis_dashboard:: Visualisation setup failed - the model will run with the Visualisation window disabled";

size_t count(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// Runs the program in a mount namespace of its own in which an empty file
// stands over the SDL2 library; `unavailable` says why that cannot be done
// here, and nothing is run then. Once the namespace is known to be had, a
// refused mount fails the case as any failed run does.
program_result runWithoutSDL(const std::string& arguments, std::string& unavailable)
{
    const char* const shipped = "/lib/x86_64-linux-gnu/libSDL2-2.0.so.0";
    char library[PATH_MAX];
    if (geteuid() != 0)
        unavailable = "only root hides the SDL2 library in a mount namespace";
    else if (realpath(shipped, library) == nullptr)
        unavailable = std::string("no SDL2 library at ") + shipped + " to hide";
    else
        unavailable = hosttest::smallfs::privateMountsUnavailable();
    if (!unavailable.empty())
        return {};
    const std::string empty = hosttest::scratchPath("velmora_no_sdl");
    const std::string script = ": > '" + empty + "' && mount --bind '" + empty + "' '" + library + "' && exec '" +
                               k_program + "' " + arguments;
    program_result r = run_program("/usr/bin/unshare", {"-m", "sh", "-c", script});
    std::remove(empty.c_str());
    return r;
}

TEST(ProgramDashboard, WithoutSDLTheWindowIsDisabledAndTheRunGoesOn)
{
    std::string unavailable;
    const program_result r = runWithoutSDL("--simlimit 1", unavailable);
    if (!unavailable.empty())
        GTEST_SKIP() << unavailable;
    const std::string all = r.out + r.err;
    EXPECT_EQ(0, r.exit_code) << all;
    EXPECT_NE(std::string::npos, all.find("/libSDL2-2.0.so.0: file too short")) << all;
    EXPECT_EQ(2u, count(all, "libSDL2-2.0.so.0: cannot open shared object file")) << all;
    EXPECT_EQ(38u, count(all, "##########----- Error loading sdl function ")) << all;
    EXPECT_EQ(1u, count(all, k_warning)) << all;
}

TEST(ProgramDashboard, DisabledItLoadsNoSDL)
{
    std::string unavailable;
    const program_result r = runWithoutSDL("--simlimit 1 -C disable_visualisation=true", unavailable);
    if (!unavailable.empty())
        GTEST_SKIP() << unavailable;
    const std::string all = r.out + r.err;
    EXPECT_EQ(0, r.exit_code) << all;
    EXPECT_EQ(0u, count(all, "SDL")) << all;
    EXPECT_EQ(0u, count(all, "sdl")) << all;
    EXPECT_EQ(0u, count(all, k_warning)) << all;
}

// Without a display no window was ever possible: the run says nothing about
// it, neither the dashboard nor the graphics library probing for a display.
TEST(ProgramDashboard, WithoutADisplayTheRunSaysNothingAboutTheWindow)
{
    const xvfb::ScopedEnvironment noDisplay({{"DISPLAY", nullptr},
                                             {"WAYLAND_DISPLAY", nullptr},
                                             {"XDG_RUNTIME_DIR", nullptr},
                                             {"SDL_VIDEODRIVER", nullptr}});
    const program_result r = run_program(k_program, {"--simlimit", "0.001"});
    EXPECT_EQ(0, r.exit_code) << r.out << r.err;
    EXPECT_EQ("", r.err) << "nothing on standard error";
    EXPECT_EQ(0u, count(r.out, k_warning)) << r.out;
    EXPECT_EQ(0u, count(r.out + r.err, "XDG_RUNTIME_DIR")) << r.out << r.err;
}

// A display that is set but cannot be reached is a real failure: reported,
// and the run goes on without the window.
TEST(ProgramDashboard, AnXDisplayThatDoesNotAnswerIsReported)
{
    // No X server answers on display 9999.
    const xvfb::ScopedEnvironment badDisplay({{"DISPLAY", ":9999"},
                                              {"WAYLAND_DISPLAY", nullptr},
                                              {"XDG_RUNTIME_DIR", nullptr},
                                              {"SDL_VIDEODRIVER", nullptr}});
    const program_result r = run_program(k_program, {"--simlimit", "0.001"});
    const std::string all = r.out + r.err;
    EXPECT_EQ(0, r.exit_code) << all;
    EXPECT_EQ(1u, count(all, k_warning)) << all;
    EXPECT_EQ(0u, count(all, "XDG_RUNTIME_DIR")) << all;
}

} // namespace

