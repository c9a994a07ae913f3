// What ./run.sh builds before it starts the program: the program and what
// the program loads at run time, in the build folder test.sh builds the
// rest in, and none of the tests and benchmarks. The script runs as a user
// starts it, from a copy beside stand-ins for the dependency and configure
// steps; its build step is answered from the real build folder's graph,
// with the commands that building the targets it names would run.
#include "tests/gen/program_runner.h"
#include "tests/scripts/script_tree.h"
#include "tests/host/program_folder.h"
#include "tests/host/who_may_change.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace runscripttest {

using programtest::program_result;
using programtest::run_program;

using scripttest::k_sources;
using scripttest::textOf;
using scripttest::writeExecutable;
const std::string k_build = VELMORA_BINARY_DIR;
const std::string k_program = VELMORA_PROGRAM;

bool exists(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

// The files of the build folder that the program loads while it runs
// (dlopen), relative to the folder: what the loader reports for a short run.
std::set<std::string> loadedFromTheBuild()
{
    const program_result r = run_program(k_program, {"--simlimit", "0.001"}, {"LD_DEBUG=files"});
    std::set<std::string> loaded;
    std::istringstream lines(r.err);
    for (std::string line; std::getline(lines, line);) {
        const std::string::size_type file = line.find("file=" + k_build + "/");
        if (file == std::string::npos || line.find("dynamically loaded by") == std::string::npos)
            continue;
        const std::string::size_type begin = file + 5 + k_build.size() + 1;
        const std::string path = line.substr(begin, line.find(' ', begin) - begin);
        if (exists(k_build + "/" + path))
            loaded.insert(path);
    }
    return loaded;
}

// run.sh and the real scripts it takes its temporary folder from, with a
// stand-in for the dependency step, in `tree` (its scripts folder made).
void copyRunScript(const hosttest::ProgramFolder& tree)
{
    writeExecutable(tree / "run.sh", textOf(k_sources + "/run.sh"));
    writeExecutable(tree / "scripts/tmpdir-for-root", textOf(k_sources + "/scripts/tmpdir-for-root"));
    ASSERT_EQ(0, ::mkdir((tree / "scripts/root-environment").c_str(), 0755));
    for (const char* script : {"only_root.py", "only-root-may-change"})
        writeExecutable(tree / (std::string("scripts/root-environment/") + script),
                        textOf(k_sources + "/scripts/root-environment/" + script));
    writeExecutable(tree / "scripts/install-deps", "#!/bin/sh\nexit 0\n");
}

// The home folder of root's password entry, which root's run takes for a
// HOME another user may change.
std::string rootsHome()
{
    const struct passwd* root = ::getpwuid(0);
    return root != nullptr ? root->pw_dir : "/root";
}

// The copy of run.sh started with `arguments` in exactly `environment`
// (NAME=VALUE), as a user's shell would start it with theirs.
program_result runInExactly(const hosttest::ProgramFolder& tree, const std::vector<std::string>& environment,
                            const std::vector<std::string>& arguments = {})
{
    std::vector<std::string> words = {"-i"};
    words.insert(words.end(), environment.begin(), environment.end());
    words.push_back(tree / "run.sh");
    words.insert(words.end(), arguments.begin(), arguments.end());
    return run_program("/usr/bin/env", words);
}

// PATH with the tree's stand-ins first.
std::string standInsFirst(const hosttest::ProgramFolder& tree)
{
    const char* path = std::getenv("PATH");
    return "PATH=" + (tree / "tools") + ":" + (path != nullptr ? path : "/usr/bin:/bin");
}

// Run as root, the build and the program keep their temporary files where
// only root may change them: a TMPDIR of root's is theirs; one that another
// user owns, or whose ACL lets another user write it, or whose default ACL
// lets them write what root makes in it, gives way to /tmp, which run.sh
// says. Run as another user, its TMPDIR is its own affair.
TEST(RunScript, AsRootATemporaryFolderAnotherUserMayChangeGivesWayToTmp)
{
    // The copies run from there, its tools named on PATH.
    const hosttest::ProgramFolder tree("run_script", false, true);
    if (!tree.unavailable().empty())
        GTEST_SKIP() << tree.unavailable();
    for (const char* sub : {"scripts", "tools", "build", "build/bin", "root's", "theirs", "acl", "default-acl"})
        ASSERT_EQ(0, ::mkdir((tree / sub).c_str(), 0755));
    ASSERT_NO_FATAL_FAILURE(copyRunScript(tree));
    writeExecutable(tree / "scripts/configure", "#!/bin/sh\n");
    writeExecutable(tree / "tools/cmake", "#!/bin/sh\necho \"cmake $TMPDIR\"\n");
    writeExecutable(tree / "build/bin/IoT_Velmora", "#!/bin/sh\necho \"started $TMPDIR\"\n");
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(0, ::chown((tree / "theirs").c_str(), 65534, 65534));
    }
    // A folder of root's, mode 0755, whose ACL lets uid 65534 write it (its
    // mode's group bits, the mask, then say 7 for root's group), and one
    // whose default ACL alone lets that user write what is made in it.
    const std::vector<hosttest::AclEntry> write =
        hosttest::aclOf({{hosttest::acl::k_user, 07, 65534}}, 05, 07);
    const int refused = hosttest::setAcl(tree / "acl", hosttest::acl::k_access, write);
    ASSERT_TRUE(refused == 0 || refused == EOPNOTSUPP) << std::strerror(refused);
    const bool acls = refused == 0;
    if (acls) {
        ASSERT_EQ(hosttest::setAcl(tree / "default-acl", hosttest::acl::k_default, write), 0);
    }
    struct row {
        const char* what;
        std::string tmpdir;
        std::string reason; // why root's run takes /tmp instead
    };
    std::vector<row> rows = {
        {"root's own", tree / "root's", ""},
        {"another user's", tree / "theirs", tree / "theirs" + " belongs to uid 65534"},
    };
    if (acls) {
        rows.push_back({"one whose ACL lets another user write it", tree / "acl",
                        tree / "acl" + " grants write to uid 65534 (an ACL entry)"});
        rows.push_back({"one whose default ACL lets another user write what is made in it", tree / "default-acl",
                        tree / "default-acl" + " grants write to uid 65534 in what is made in it (a default ACL entry)"});
    }
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        const program_result run =
            runInExactly(tree, {standInsFirst(tree), "HOME=" + rootsHome(), "TMPDIR=" + r.tmpdir});
        const bool givesWay = root && !r.reason.empty();
        const std::string taken = givesWay ? "/tmp" : r.tmpdir;
        EXPECT_EQ(run.exit_code, 0) << run.err;
        EXPECT_EQ(run.err, givesWay ? "run.sh: root's run takes /tmp, not TMPDIR: " + r.reason + "\n" : "");
        EXPECT_EQ(run.out, "cmake " + taken + "\nstarted " + taken + "\n");
    }
    if (!acls)
        GTEST_SKIP() << "the rows of folders with an ACL: the file system of " << tree.path() << " keeps none";
}

TEST(RunScript, BuildsTheProgramAndWhatItLoadsOnly)
{
    if (!exists(k_build + "/build.ninja"))
        GTEST_SKIP() << k_build << " is not a Ninja build folder, whose graph this reads";
    const std::set<std::string> loaded = loadedFromTheBuild();
    ASSERT_NE(loaded.count("bin/libqorctmodel.so"), 0u) << "the processor model library is loaded at run time";

    // The copies run from there, its tools named on PATH.
    const hosttest::ProgramFolder tree("run_script", false, true);
    if (!tree.unavailable().empty())
        GTEST_SKIP() << tree.unavailable();
    for (const char* sub : {"scripts", "tools", "build", "build/bin"})
        ASSERT_EQ(0, ::mkdir((tree / sub).c_str(), 0755));
    ASSERT_NO_FATAL_FAILURE(copyRunScript(tree));
    writeExecutable(tree / "scripts/configure", "#!/bin/sh\n[ \"$1\" = build ] || exit 9\n");
    // cmake --build build [-jN] [--target T ...]: the commands of T, or of
    // every default target when none is named.
    writeExecutable(tree / "tools/cmake", "#!/bin/sh\n"
                                          "[ \"$1\" = --build ] && [ \"$2\" = build ] || exit 9\n"
                                          "shift 2\n"
                                          "targets=\n"
                                          "while [ $# -gt 0 ]; do\n"
                                          "  case \"$1\" in --target|-t) shift; targets=\"$targets $1\";; esac\n"
                                          "  shift\n"
                                          "done\n"
                                          "exec ninja -C \"$REAL_BUILD\" -t commands $targets >\"$COMMANDS\"\n");
    writeExecutable(tree / "build/bin/IoT_Velmora", "#!/bin/sh\necho started \"$@\"\n");
    const char* path = std::getenv("PATH");
    const program_result r =
        run_program(tree / "run.sh", {"--help"},
                    {"PATH=" + (tree / "tools") + ":" + (path != nullptr ? path : "/usr/bin:/bin"),
                     "REAL_BUILD=" + k_build, "COMMANDS=" + (tree / "commands")});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, "started --help\n");

    std::set<std::string> outputs;
    std::vector<std::string> testSources;
    std::istringstream commands(textOf(tree / "commands"));
    for (std::string command; std::getline(commands, command);) {
        std::istringstream words(command);
        std::string previous;
        for (std::string word; words >> word; previous = word) {
            if (previous == "-o")
                outputs.insert(word);
            if (previous == "-c" && (word.find("/tests/") != std::string::npos ||
                                     word.find("/benchmarks/") != std::string::npos))
                testSources.push_back(word);
        }
    }
    EXPECT_NE(outputs.count("bin/IoT_Velmora"), 0u);
    for (const std::string& library : loaded)
        EXPECT_NE(outputs.count(library), 0u) << library << " is loaded at run time but not built";
    EXPECT_TRUE(testSources.empty()) << testSources.size() << " test and benchmark sources, the first "
                                     << testSources.front();
}

} // namespace runscripttest
