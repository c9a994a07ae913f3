// The host where the processor model library cannot be found: this binary
// lives in a folder of its own, away from bin/ where the library lies, and
// runs with no search path that leads to it.
#include "gen/host/component_ravik_host.h"
#include "tests/host/program_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

#include <unistd.h>

#include "framework/global_data.h"
#include "framework/params.h"
#include "tests/gen/program_runner.h"

namespace {

using IoT_Velmora_NMS::Component__Ravik_Host;

const char missing[] = "libqorctmodel.so: cannot open shared object file";

TEST(RavikHostWithoutLibrary, TheLoadersErrorLeavesTheConstructorBeforeAnyChild)
{
    setenv("ZOLVAR_LOGPARAMS", "1", 1);
    setenv("ZOLVAR_LOGPARAMS_FILE", "/dev/null", 1);
    std::string text;
    try {
        Component__Ravik_Host host("top:host", nullptr, ke::Params());
        FAIL() << "the host was built without its processor models";
    } catch (const std::runtime_error& error) {
        text = error.what();
    }
    EXPECT_NE(std::string::npos, text.find(missing)) << text;
    // Every child is made through the parameter log: none was.
    EXPECT_TRUE(ke::GlobalData::instance().parameterLog().empty());
}

TEST(RavikHostWithoutLibrary, TheListingEndsWithTheLoadersTextAndExitCode1)
{
    // A copy of the program alone in a folder where it may run: neither
    // beside it nor by name does the loader find the library.
    const hosttest::ProgramFolder programs("ravik_host_without_library");
    if (!programs.unavailable().empty())
        GTEST_SKIP() << programs.unavailable();
    const std::string folder = programs.path() + "/";
    std::string error;
    const std::string program = programs.copyIn(VELMORA_PROGRAM, error, "IoT_Velmora");
    ASSERT_NE(program, "") << error;
    const char* registry = getenv("ZOLVAR_SINGLETON_REGISTRY");
    ASSERT_NE(nullptr, registry);
    const programtest::program_result r =
        programtest::run_program(program, {"-l"}, {std::string("ZOLVAR_SINGLETON_REGISTRY=") + registry});
    EXPECT_EQ(1, r.exit_code) << r.out << r.err;
    // The report of the uncaught exception, with the loader's three texts,
    // and no listing before it.
    EXPECT_EQ(0u, r.out.find("\nError: (E549) uncaught exception: " + folder + "libqorctmodel.so")) << r.out;
    EXPECT_NE(std::string::npos, r.out.find(std::string("\n") + missing)) << r.out;
    EXPECT_EQ(std::string::npos, r.out.find("trustedSRAM_config")) << r.out;
}

} // namespace
