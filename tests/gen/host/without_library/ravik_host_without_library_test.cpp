// The host where the processor model library cannot be found: this binary
// lives in a folder of its own, away from bin/ where the library lies, and
// runs with no search path that leads to it.
#include "gen/host/component_ravik_host.h"
#include "tests/host/scratch_path.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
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
    // A copy of the program alone in a folder: neither beside it nor by
    // name does the loader find the library.
    const std::string folder = hosttest::scratchPath("ravik_host_without_library/");
    ASSERT_EQ(0, system(("mkdir -p '" + folder + "'").c_str()));
    const std::string program = folder + "IoT_Velmora";
    unlink(program.c_str());
    // A hard link where the folders share a file system, else a copy.
    if (link(VELMORA_PROGRAM, program.c_str()) != 0) {
        std::ifstream from(VELMORA_PROGRAM, std::ios::binary);
        std::ofstream to(program, std::ios::binary | std::ios::trunc);
        to << from.rdbuf();
    }
    ASSERT_EQ(0, system(("chmod +x '" + program + "'").c_str()));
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
    unlink(program.c_str());
    rmdir(folder.c_str());
}

} // namespace
