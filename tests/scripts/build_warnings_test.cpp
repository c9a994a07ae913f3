// How a warning in our code fails test.sh without stopping any build: the
// compiler launcher keeps what each compile printed beside its object, and
// scripts/check-build-warnings reads the records of the folder's current
// compile commands.
#include "tests/gen/program_runner.h"
#include "tests/scripts/script_tree.h"
#include "tests/host/image_files.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using programtest::program_result;
using programtest::run_program;

const std::string k_launcher = scripttest::k_sources + "/cmake/keep-diagnostics";
const std::string k_check = scripttest::k_sources + "/scripts/check-build-warnings";

using scripttest::textOf;

const std::string k_tree = "tree:a 2024";

// A build folder as CMake leaves it, its source folder named "<folder>/<tree>",
// whose name holds what a clone's path may (a colon, a space before a digit:
// "~/Projects 2024/a:b"): two compile commands, whose objects a.o and b.o lie
// in the folder itself.
class BuildFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(dir.empty());
        write("CMakeCache.txt", "CMAKE_HOME_DIRECTORY:INTERNAL=" + source() + "\n");
        std::string commands = "[\n";
        for (const char* stem : {"a", "b"}) {
            commands += std::string(stem[0] == 'a' ? "" : ",\n") + "{\n  \"directory\": \"" + dir +
                        "\",\n  \"command\": \"/usr/bin/c++ -O2 -o " + stem + ".o -c " + source() + "/" + stem +
                        ".cpp\",\n  \"file\": \"" + source() + "/" + stem + ".cpp\"\n}";
        }
        write("compile_commands.json", commands + "\n]\n");
    }

    std::string source() const { return dir + "/" + k_tree; }
    void write(const std::string& name, const std::string& text)
    {
        std::ofstream(folder.make(name, 0)) << text;
    }
    program_result check() { return run_program(k_check, {dir}); }

    imagefiles::Folder folder;
    const std::string dir = folder.path();
};

} // namespace

TEST_F(BuildFolder, OnlyWarningsAboutOurFilesFailTheCheck)
{
    const std::string bold = "\033[01m\033[K";
    const std::string magenta = "\033[01;35m\033[K";
    const std::string reset = "\033[m\033[K";
    const struct {
        const char* what;
        std::string record;
        int exit_code;
        std::string shown; // as the check lists it, when not the record itself
    } cases[] = {
        {"nothing printed", "", 0, ""},
        {"a warning in a system header",
         "/usr/include/c++/12/bits/x.h:5:3: warning: 'f' is deprecated [-Wdeprecated-declarations]\n", 0, ""},
        {"notes and the include chain only",
         "In file included from ../" + k_tree + "/b.cpp:1:\n../" + k_tree + "/b.h:2:1: note: declared here\n", 0, ""},
        {"an error, which stopped the build already", source() + "/b.cpp:1:1: error: expected ';'\n", 0, ""},
        {"a warning in a source named by its full path",
         source() + "/b.cpp:3:7: warning: unused variable 'x' [-Wunused-variable]\n", 1, ""},
        {"a warning in a header named by a relative path",
         "In file included from ../" + k_tree + "/b.cpp:1:\n../" + k_tree +
             "/b.h:3:4: warning: unused parameter 'y' [-Wunused-parameter]\n",
         1, ""},
        {"a warning without a column", source() + "/b.cpp:3: warning: old-style cast\n", 1, ""},
        {"a coloured warning in our source",
         bold + source() + "/b.cpp:3:7:" + reset + " " + magenta + "warning: " + reset + "unused variable '" + bold +
             "x" + reset + "'\n",
         1, source() + "/b.cpp:3:7: warning: unused variable 'x'\n"},
        {"a coloured warning in a system header",
         bold + "/usr/include/x.h:5:3:" + reset + " " + magenta + "warning: " + reset + "'f' is deprecated\n", 0, ""},
        {"the compiler proper on a flag of the build",
         "cc1plus: warning: command-line option '-Wstrict-prototypes' is valid for C/ObjC but not for C++\n", 1, ""},
        {"a macro of the command line defined twice",
         "<command-line>: warning: \"X\" redefined\n<command-line>: note: this is the location of the previous "
         "definition\n",
         1, ""},
        {"the driver on its own arguments", "c++: warning: b.o: linker input file unused\n", 1, ""},
    };
    write("a.o.diagnostics", "");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write("b.o.diagnostics", c.record);
        const program_result r = check();
        EXPECT_EQ(r.exit_code, c.exit_code) << r.out << r.err;
        // A failing check shows the object and what its compile printed.
        EXPECT_EQ(r.out, c.exit_code == 0 ? "" : "--- " + dir + "/b.o\n" + (c.shown.empty() ? c.record : c.shown));
    }
}

// The records of real compiles through the launcher: coloured diagnostics,
// and the compiler's word on the command line itself.
TEST_F(BuildFolder, WhatTheCompilerSaysAboutOurCompilesFailsTheCheck)
{
    const struct {
        const char* what;
        std::vector<std::string> flags;
        std::string source;
        int exit_code;
    } cases[] = {
        {"a clean compile, coloured", {"-fdiagnostics-color=always", "-Wall"}, "int f() { return 0; }\n", 0},
        {"an unused variable, coloured", {"-fdiagnostics-color=always", "-Wall"},
         "int f() { int x; return 0; }\n", 1},
        {"a flag of C only", {"-Wstrict-prototypes"}, "int f() { return 0; }\n", 1},
        {"a macro defined twice", {"-DX=1", "-DX=2"}, "int f() { return X; }\n", 1},
    };
    ASSERT_EQ(0, ::mkdir(source().c_str(), 0755));
    write("a.o.diagnostics", "");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write(k_tree + "/b.cpp", c.source);
        std::vector<std::string> compile = {VELMORA_CXX_COMPILER};
        compile.insert(compile.end(), c.flags.begin(), c.flags.end());
        compile.insert(compile.end(), {"-o", dir + "/b.o", "-c", source() + "/b.cpp"});
        const program_result compiled = run_program(k_launcher, compile);
        ASSERT_EQ(compiled.exit_code, 0) << compiled.err;
        const program_result r = check();
        EXPECT_EQ(r.exit_code, c.exit_code) << compiled.err << r.out << r.err;
        EXPECT_EQ(r.out.find('\033'), std::string::npos) << "listed without colours";
    }
}

TEST_F(BuildFolder, ObjectsCompiledWithoutTheLauncherAreNamed)
{
    // a.o was compiled, but nothing kept what its compile printed; b.o was
    // not built yet (nor is its record there).
    write("a.o", "object");
    const program_result r = check();
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "check-build-warnings: these objects were compiled without cmake/keep-diagnostics, so nothing "
                     "tells what their compiles printed; configure the folder with scripts/configure and build "
                     "again:\n    " +
                         dir + "/a.o\n");
}

TEST_F(BuildFolder, ObjectsNotAmongTheCompileCommandsAreLeftOut)
{
    // A source removed from the tree leaves its object and record behind.
    write("gone.o", "object");
    write("gone.o.diagnostics", source() + "/gone.cpp:1:1: warning: unused variable 'x'\n");
    EXPECT_EQ(check().exit_code, 0);
}

TEST(CheckBuildWarnings, AFolderThatIsNotConfiguredIsNamed)
{
    imagefiles::Folder empty;
    const program_result r = run_program(k_check, {empty.path()});
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_EQ(r.err, "check-build-warnings: " + empty.path() +
                         " is no configured build folder; configure it with scripts/configure\n");
}

// The launcher runs the compile unchanged: its output, error stream and exit
// status; what it printed on the error stream is the object's record, made
// afresh by each compile.
TEST(KeepDiagnostics, EachCompileReplacesItsObjectsRecord)
{
    imagefiles::Folder folder;
    const std::string object = folder.make("a.o", 0);
    const std::string record = folder.make("a.o.diagnostics", 0);
    const std::string warns = "printf 'a.cpp:1:1: warning: w\\n' >&2; printf 'out\\n'; exit 3";
    const program_result warned = run_program(k_launcher, {"/bin/sh", "-c", warns, "sh", "-o", object});
    EXPECT_EQ(warned.exit_code, 3);
    EXPECT_EQ(warned.out, "out\n");
    EXPECT_EQ(warned.err, "a.cpp:1:1: warning: w\n");
    EXPECT_EQ(textOf(record), "a.cpp:1:1: warning: w\n");

    const program_result clean = run_program(k_launcher, {"/bin/sh", "-c", "exit 0", "sh", "-o", object});
    EXPECT_EQ(clean.exit_code, 0);
    EXPECT_EQ(clean.err, "");
    EXPECT_EQ(textOf(record), "");
}

TEST(KeepDiagnostics, ACommandWithoutAnObjectRunsAsItIs)
{
    const program_result r = run_program(k_launcher, {"/bin/sh", "-c", "printf 'e\\n' >&2; exit 4"});
    EXPECT_EQ(r.exit_code, 4);
    EXPECT_EQ(r.err, "e\n");
}
