// How a warning in our code fails test.sh without stopping any build: the
// compiler launcher keeps what each compile printed beside its object, and
// scripts/check-build-warnings reads the records of the folder's current
// compile commands.
#include "tests/gen/program_runner.h"
#include "tests/host/image_files.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

using programtest::program_result;
using programtest::run_program;

const std::string k_launcher = std::string(VELMORA_SOURCE_DIR) + "/cmake/keep-diagnostics";
const std::string k_check = std::string(VELMORA_SOURCE_DIR) + "/scripts/check-build-warnings";

// The scratch folder's own path.
std::string pathOf(const imagefiles::Folder& folder)
{
    std::string path = folder.missing("");
    path.pop_back();
    return path;
}

std::string textOf(const std::string& file)
{
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A build folder as CMake leaves it, its source folder named "<folder>/tree":
// two compile commands, whose objects a.o and b.o lie in the folder itself.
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

    std::string source() const { return dir + "/tree"; }
    void write(const std::string& name, const std::string& text)
    {
        std::ofstream(folder.make(name, 0)) << text;
    }
    program_result check() { return run_program(k_check, {dir}); }

    imagefiles::Folder folder;
    const std::string dir = pathOf(folder);
};

} // namespace

TEST_F(BuildFolder, OnlyWarningsAboutOurFilesFailTheCheck)
{
    const struct {
        const char* what;
        std::string record;
        int exit_code;
    } cases[] = {
        {"nothing printed", "", 0},
        {"a warning in a system header",
         "/usr/include/c++/12/bits/x.h:5:3: warning: 'f' is deprecated [-Wdeprecated-declarations]\n", 0},
        {"notes and the include chain only",
         "In file included from ../tree/b.cpp:1:\n../tree/b.h:2:1: note: declared here\n", 0},
        {"an error, which stopped the build already", source() + "/b.cpp:1:1: error: expected ';'\n", 0},
        {"a warning in a source named by its full path",
         source() + "/b.cpp:3:7: warning: unused variable 'x' [-Wunused-variable]\n", 1},
        {"a warning in a header named by a relative path",
         "In file included from ../tree/b.cpp:1:\n../tree/b.h:3:4: warning: unused parameter 'y' [-Wunused-parameter]\n",
         1},
        {"a warning without a column", source() + "/b.cpp:3: warning: old-style cast\n", 1},
    };
    write("a.o.diagnostics", "");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write("b.o.diagnostics", c.record);
        const program_result r = check();
        EXPECT_EQ(r.exit_code, c.exit_code) << r.out << r.err;
        // A failing check shows the object and what its compile printed.
        EXPECT_EQ(r.out, c.exit_code == 0 ? "" : "--- " + dir + "/b.o\n" + c.record);
    }
}

TEST_F(BuildFolder, ObjectsNotAmongTheCompileCommandsAreLeftOut)
{
    // A source removed from the tree leaves its object and record behind.
    write("gone.o.diagnostics", source() + "/gone.cpp:1:1: warning: unused variable 'x'\n");
    EXPECT_EQ(check().exit_code, 0);
}

TEST(CheckBuildWarnings, AFolderThatIsNotConfiguredIsNamed)
{
    imagefiles::Folder empty;
    const program_result r = run_program(k_check, {pathOf(empty)});
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_EQ(r.err, "check-build-warnings: " + pathOf(empty) +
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
