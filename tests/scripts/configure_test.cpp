// scripts/configure on a small project of its own: a copy of the script
// and the launcher in a scratch source tree whose CMakeLists.txt has a
// setting and a launcher as the project's has, configured the way older
// run.sh and test.sh scripts left their folders.
#include "tests/gen/program_runner.h"
#include "tests/scripts/script_tree.h"
#include "tests/host/program_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace configuretest {

using programtest::program_result;
using programtest::run_program;

using scripttest::k_cmake;
using scripttest::k_sources;
using scripttest::textOf;

// The project as today's CMakeLists.txt builds it: -Wall, the launcher on
// every compile, a setting that makes warnings errors.
const char k_today[] = "cmake_minimum_required(VERSION 3.16)\n"
                       "project(tiny C)\n"
                       "set(CMAKE_EXPORT_COMPILE_COMMANDS ON)\n"
                       "option(VELMORA_WERROR \"warnings are errors\" OFF)\n"
                       "set(CMAKE_C_COMPILER_LAUNCHER ${PROJECT_SOURCE_DIR}/cmake/keep-diagnostics)\n"
                       "add_compile_options(-Wall)\n"
                       "if(VELMORA_WERROR)\n"
                       "  add_compile_options(-Werror)\n"
                       "endif()\n"
                       "add_library(tiny STATIC a.c)\n";

// The same project before every compile went through the launcher.
const char k_before_the_launcher[] = "cmake_minimum_required(VERSION 3.16)\n"
                                     "project(tiny C)\n"
                                     "set(CMAKE_EXPORT_COMPILE_COMMANDS ON)\n"
                                     "option(VELMORA_WERROR \"warnings are errors\" OFF)\n"
                                     "add_compile_options(-Wall)\n"
                                     "add_library(tiny STATIC a.c)\n";

class ConfigureScript : public testing::Test {
protected:
    void SetUp() override
    {
        // Its scripts run from there, and make builds there.
        if (!folder.unavailable().empty())
            GTEST_SKIP() << folder.unavailable();
        for (const char* sub : {"src", "src/scripts", "src/cmake"})
            ASSERT_EQ(0, ::mkdir((folder / sub).c_str(), 0755));
        for (const char* script : {"scripts/configure", "scripts/build-objects", "scripts/check-build-warnings",
                                   "cmake/keep-diagnostics"})
            scripttest::writeExecutable(folder / (std::string("src/") + script), textOf(k_sources + "/" + script));
        // An unused variable: a warning of ours in every compile.
        std::ofstream(folder / "src/a.c") << "int f(void) { int unused; return 0; }\n";
        project(k_today);
    }

    void project(const char* lists) { std::ofstream(folder / "src/CMakeLists.txt") << lists; }
    std::string build() const { return folder / "build"; }
    std::string object() const { return build() + "/CMakeFiles/tiny.dir/a.c.o"; }

    program_result configure(const std::vector<std::string>& arguments = {})
    {
        std::vector<std::string> all = {build()};
        all.insert(all.end(), arguments.begin(), arguments.end());
        return run_program(folder / "src/scripts/configure", all);
    }
    // CMake itself, as an older run.sh or test.sh called it.
    program_result cmake(const std::vector<std::string>& arguments)
    {
        std::vector<std::string> all = {"-S", folder / "src", "-B", build()};
        all.insert(all.end(), arguments.begin(), arguments.end());
        return run_program(k_cmake, all);
    }
    program_result compile() { return run_program(k_cmake, {"--build", build()}); }
    program_result check() { return run_program(folder / "src/scripts/check-build-warnings", {build()}); }
    std::string cached(const std::string& entry) const
    {
        const std::string cache = textOf(build() + "/CMakeCache.txt");
        const std::string::size_type at = cache.find("\n" + entry + ":");
        if (at == std::string::npos)
            return "(none)";
        const std::string::size_type value = cache.find('=', at) + 1;
        return cache.substr(value, cache.find('\n', value) - value);
    }

    hosttest::ProgramFolder folder{"configure", false, true};
};

// An older test.sh made warnings errors and an older run.sh chose its build
// type: a setting not given now goes back to the project's default, and
// one given now holds.
TEST_F(ConfigureScript, AFolderKeepsOnlyTheSettingsGivenNow)
{
    ASSERT_EQ(cmake({"-DVELMORA_WERROR=ON", "-DCMAKE_BUILD_TYPE=Debug"}).exit_code, 0);
    const program_result r = configure();
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(cached("VELMORA_WERROR"), "OFF");
    EXPECT_EQ(cached("CMAKE_BUILD_TYPE"), "");
    const program_result built = compile();
    EXPECT_EQ(built.exit_code, 0) << built.out;
    EXPECT_EQ(check().exit_code, 1) << "the warning is listed, not an error";

    ASSERT_EQ(configure({"-DVELMORA_WERROR=ON"}).exit_code, 0);
    EXPECT_EQ(cached("VELMORA_WERROR"), "ON");
}

// A folder an older run.sh made with Make before the launcher: its object
// has no record, and Make would not compile it again for a new launcher.
// Configured now, the object goes, the next build compiles it through the
// launcher, and the check sees its warning.
TEST_F(ConfigureScript, AFolderBuiltBeforeTheLauncherIsCompiledAgainThroughIt)
{
    project(k_before_the_launcher);
    ASSERT_EQ(cmake({"-G", "Unix Makefiles"}).exit_code, 0);
    ASSERT_EQ(compile().exit_code, 0);
    struct stat info {};
    ASSERT_EQ(0, ::stat(object().c_str(), &info));
    EXPECT_NE(0, ::stat((object() + ".diagnostics").c_str(), &info));

    project(k_today);
    const program_result r = configure();
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(cached("CMAKE_GENERATOR"), "Unix Makefiles") << "the folder keeps its generator";
    ASSERT_EQ(compile().exit_code, 0);
    EXPECT_NE(textOf(object() + ".diagnostics").find("warning: unused variable"), std::string::npos);
    const program_result checked = check();
    EXPECT_EQ(checked.exit_code, 1);
    EXPECT_NE(checked.out.find("--- " + object() + "\n"), std::string::npos) << checked.out << checked.err;
}

// Configuring a folder of today's settings again compiles nothing again.
TEST_F(ConfigureScript, AFolderOfTodaysSettingsIsNotCompiledAgain)
{
    ASSERT_EQ(configure().exit_code, 0);
    ASSERT_EQ(compile().exit_code, 0);
    struct stat before {};
    ASSERT_EQ(0, ::stat(object().c_str(), &before));
    ASSERT_EQ(configure().exit_code, 0);
    ASSERT_EQ(compile().exit_code, 0);
    struct stat after {};
    ASSERT_EQ(0, ::stat(object().c_str(), &after));
    EXPECT_EQ(before.st_ino, after.st_ino);
    EXPECT_EQ(before.st_mtim.tv_sec, after.st_mtim.tv_sec);
    EXPECT_EQ(before.st_mtim.tv_nsec, after.st_mtim.tv_nsec);
}

} // namespace configuretest
