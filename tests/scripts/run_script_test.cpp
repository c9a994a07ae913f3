// What ./run.sh builds before it starts the program: the program and what
// the program loads at run time, in the build folder test.sh builds the
// rest in, and none of the tests and benchmarks. The script runs as a user
// starts it, from a copy beside stand-ins for the dependency and configure
// steps; its build step is answered from the real build folder's graph,
// with the commands that building the targets it names would run.
#include "tests/gen/program_runner.h"
#include "tests/scripts/roots_temporary_folder.h"
#include "tests/scripts/script_tree.h"
#include "tests/host/program_folder.h"
#include "tests/host/real_tools.h"
#include "tests/host/small_file_system.h"
#include "tests/host/who_may_change.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sys/mount.h>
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

// run.sh and the real scripts that settle the environment of root's run,
// with a stand-in for the dependency step, in `tree` (its scripts folder
// made).
void copyRunScript(const hosttest::ProgramFolder& tree)
{
    writeExecutable(tree / "run.sh", textOf(k_sources + "/run.sh"));
    ASSERT_EQ(0, ::mkdir((tree / "scripts/root-environment").c_str(), 0755));
    for (const char* script : {"only_root.py", "only-root-may-change", "settle", "settle.bash"})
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
        const std::string taken = givesWay ? scripttest::rootsTemporaryFolder().folder : r.tmpdir;
        EXPECT_EQ(run.exit_code, 0) << run.err;
        EXPECT_EQ(run.err, givesWay ? "run.sh: root's run takes " + taken + ", not TMPDIR: " + r.reason + "\n" : "");
        EXPECT_EQ(run.out, "cmake " + taken + "\nstarted " + taken + "\n");
    }
    if (!acls)
        GTEST_SKIP() << "the rows of folders with an ACL: the file system of " << tree.path() << " keeps none";
}

// Run as root, nothing that another user puts on the way of run.sh runs:
// not a program in their folder on PATH (dirname, which the script's first
// line ran, and cmake), a shell function exported in the name of the
// script's first command, or a file BASH_ENV names for every bash to read
// first. The run says what it left out, one line each, and builds and
// starts the program with its own.
TEST(RunScript, AsRootNothingAnotherUserPutsInItsEnvironmentRuns)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root gives a folder to another user";
    const hosttest::ProgramFolder tree("run_script", false, true);
    if (!tree.unavailable().empty())
        GTEST_SKIP() << tree.unavailable();
    for (const char* sub : {"scripts", "tools", "build", "build/bin", "marks", "theirs", "theirs/bin"})
        ASSERT_EQ(0, ::mkdir((tree / sub).c_str(), 0755));
    ASSERT_NO_FATAL_FAILURE(copyRunScript(tree));
    writeExecutable(tree / "scripts/configure", "#!/bin/sh\n");
    writeExecutable(tree / "tools/cmake", "#!/bin/sh\necho cmake\n");
    writeExecutable(tree / "build/bin/IoT_Velmora", "#!/bin/sh\necho started\n");
    // What that user plants leaves a mark where root's process runs it.
    const std::string marks = tree / "marks";
    for (const char* planted : {"dirname", "cmake"})
        writeExecutable(tree / ("theirs/bin/" + std::string(planted)), std::string("#!/bin/sh\ntouch ") + marks + "/" + planted +
                                                            "\necho planted\n");
    writeExecutable(tree / "theirs/env", "touch " + marks + "/bash-env\n");
    for (const char* sub : {"theirs", "theirs/bin"})
        ASSERT_EQ(0, ::chown((tree / sub).c_str(), 65534, 65534));
    const std::string theirs = tree / "theirs";
    const struct {
        const char* what;
        std::vector<std::string> environment;
        std::string said;
    } rows[] = {
        {"their folder first on PATH",
         {"PATH=" + theirs + "/bin:" + (tree / "tools") + ":/usr/bin:/bin"},
         "run.sh: root's run takes PATH without " + theirs + "/bin: " + theirs + " belongs to uid 65534\n"},
        {"a function exported as cd, the script's first command",
         {standInsFirst(tree), "BASH_FUNC_cd%%=() {  touch " + marks + "/function; builtin cd \"$@\"\n}"},
         "run.sh: root's run takes no BASH_FUNC_cd%%: an exported shell function, which every bash of the run "
         "would run for the command of its name\n"},
        {"their file as BASH_ENV",
         {standInsFirst(tree), "BASH_ENV=" + theirs + "/env"},
         "run.sh: root's run takes no BASH_ENV: " + theirs + " belongs to uid 65534\n"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        std::error_code error;
        for (const char* mark : {"dirname", "cmake", "function", "bash-env"})
            std::filesystem::remove(marks + "/" + mark, error);
        std::vector<std::string> environment = r.environment;
        environment.push_back("HOME=" + rootsHome());
        const program_result run = runInExactly(tree, environment, {"--help"});
        EXPECT_EQ(run.exit_code, 0) << run.err;
        EXPECT_EQ(run.err, r.said + scripttest::rootsTemporaryFolder().lineOf("run.sh"));
        EXPECT_EQ(run.out, "cmake\nstarted\n");
        for (const char* mark : {"dirname", "cmake", "function", "bash-env"})
            EXPECT_FALSE(exists(marks + "/" + mark)) << "root ran what uid 65534 put there: " << mark;
    }
}

// The names of what lies in `folder` and below it, a folder's with a
// slash after it.
std::set<std::string> namesBelow(const std::string& folder)
{
    std::set<std::string> names;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
        names.insert(it->path().string().substr(folder.size()) + (it->is_directory() ? "/" : ""));
    return names;
}

// Run as root, every compile goes through the real ccache with the folders
// of root's run: given the cache, configuration or temporary folder of
// another user (each way ccache takes one from the environment), it
// neither stores in nor reads from that user's folder, a configuration
// planted there (a command to run before every compile) is not read, and
// run.sh says which folder it took instead. The stand-in build compiles a
// small file through ccache and asks it which folders and files it uses.
TEST(RunScript, AsRootTheCompilerCacheTakesNoFolderOfAnotherUsers)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root gives a folder to another user";
    REQUIRE_REAL_TOOLS("ccache", "cc");
    const hosttest::ProgramFolder tree("run_script", false, true);
    if (!tree.unavailable().empty())
        GTEST_SKIP() << tree.unavailable();
    for (const char* sub : {"scripts", "tools", "build", "build/bin", "marks", "work", "home", "cache"})
        ASSERT_EQ(0, ::mkdir((tree / sub).c_str(), 0755));
    ASSERT_NO_FATAL_FAILURE(copyRunScript(tree));
    writeExecutable(tree / "scripts/configure", "#!/bin/sh\n");
    const std::string marks = tree / "marks";
    std::ofstream(tree / "work/tiny.c") << "int tiny(void) { return 1; }\n";
    writeExecutable(tree / "tools/cmake", "#!/bin/sh\n"
                                          "cd \"$WORK\" || exit 9\n"
                                          "rm -f tiny.o\n"
                                          "ccache cc -c tiny.c -o tiny.o || exit 8\n"
                                          "ccache -p >\"$MARKS/config\" || exit 7\n");
    writeExecutable(tree / "build/bin/IoT_Velmora", "#!/bin/sh\necho started\n");
    writeExecutable(tree / "tools/planted", "#!/bin/sh\ntouch \"$MARKS/planted\"\nexec \"$@\"\n");
    const std::string theirs = tree / "theirs";
    const std::string planted = "prefix_command = " + (tree / "tools/planted") + "\n";
    // Each of that user's folders holds, before the run, a configuration
    // of ccache's at every name ccache would read one from there.
    const auto layTheirs = [&] {
        std::error_code error;
        std::filesystem::remove_all(theirs, error);
        ASSERT_FALSE(error) << error.message();
        ASSERT_EQ(0, ::mkdir(theirs.c_str(), 0755));
        for (const char* sub : {"ccache", "config", "config/ccache", "cache", "cache/ccache", "run", "tmp", "home",
                                "home/.config", "home/.config/ccache", "home/.cache"})
            ASSERT_EQ(0, ::mkdir((theirs + "/" + sub).c_str(), 0755));
        for (const char* conf : {"ccache/ccache.conf", "config/ccache/ccache.conf", "cache/ccache/ccache.conf",
                                 "home/.config/ccache/ccache.conf", "ccache.conf"})
            std::ofstream(theirs + "/" + conf) << planted;
        ASSERT_EQ(0, ::chown(theirs.c_str(), 65534, 65534));
    };
    const std::string home = tree / "home";
    const struct {
        const char* variable;
        std::string value;
        std::string instead; // what run.sh says it takes
        std::string cache;   // where the cache is then
    } rows[] = {
        {"XDG_CACHE_HOME", theirs + "/cache", home + "/.cache", home + "/.cache/ccache"},
        {"XDG_CONFIG_HOME", theirs + "/config", home + "/.config", home + "/.cache/ccache"},
        {"CCACHE_DIR", theirs + "/ccache", "ccache's default cache", home + "/.cache/ccache"},
        {"CCACHE_CONFIGPATH", theirs + "/ccache.conf", "ccache's default configuration", home + "/.cache/ccache"},
        {"CCACHE_TEMPDIR", theirs + "/tmp", "ccache's default temporary folder", home + "/.cache/ccache"},
        {"XDG_RUNTIME_DIR", theirs + "/run", "", home + "/.cache/ccache"},
        // Root's own HOME then, with a cache of root's in the tree.
        {"HOME", theirs + "/home", rootsHome(), tree / "cache/ccache"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.variable);
        ASSERT_NO_FATAL_FAILURE(layTheirs());
        const std::set<std::string> laid = namesBelow(theirs);
        std::error_code error;
        std::filesystem::remove(marks + "/planted", error);
        std::vector<std::string> environment = {standInsFirst(tree), "MARKS=" + marks, "WORK=" + (tree / "work"),
                                                std::string(r.variable) + "=" + r.value};
        if (std::string(r.variable) == "HOME")
            environment.push_back("XDG_CACHE_HOME=" + (tree / "cache"));
        else
            environment.push_back("HOME=" + home);
        const program_result run = runInExactly(tree, environment);
        ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
        EXPECT_EQ(run.out, "started\n");
        EXPECT_EQ(run.err, "run.sh: root's run takes " + (r.instead.empty() ? "no " : r.instead + ", not ") +
                               r.variable + ": " + theirs + " belongs to uid 65534\n" +
                               scripttest::rootsTemporaryFolder().lineOf("run.sh"));
        EXPECT_FALSE(exists(marks + "/planted")) << "root's compile ran the command of a configuration uid 65534 put";
        EXPECT_EQ(namesBelow(theirs), laid) << "root's compile stored in the folder of uid 65534";
        const std::string config = textOf(marks + "/config");
        EXPECT_EQ(config.find(theirs), std::string::npos) << "ccache takes a folder or file of uid 65534's:\n"
                                                          << config;
        EXPECT_NE(config.find("cache_dir = " + r.cache + "\n"), std::string::npos) << config;
        EXPECT_FALSE(namesBelow(r.cache).empty()) << "nothing was stored in " << r.cache;
    }
}

// Run as root where python3, which checks the environment, is not
// installed yet (a new machine, here /usr/bin/python3 covered by an empty
// file in a mount namespace of the case's own): the packages are installed
// first in an environment of root's own, which keeps only the proxies; once
// that has brought python3, the run goes on with its environment checked,
// and where it has not, it ends saying so.
TEST(RunScript, AsRootWithoutPython3ThePackagesAreInstalledFirstInAnEnvironmentOfRootsOwn)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root's run checks its environment, and only root gives a folder to another user";
    const hosttest::ProgramFolder tree("run_script", false, true);
    if (!tree.unavailable().empty())
        GTEST_SKIP() << tree.unavailable();
    for (const char* sub : {"scripts", "tools", "build", "build/bin", "marks", "theirs"})
        ASSERT_EQ(0, ::mkdir((tree / sub).c_str(), 0755));
    ASSERT_EQ(0, ::chown((tree / "theirs").c_str(), 65534, 65534));
    ASSERT_NO_FATAL_FAILURE(copyRunScript(tree));
    writeExecutable(tree / "scripts/configure", "#!/bin/sh\n");
    writeExecutable(tree / "tools/cmake", "#!/bin/sh\necho \"cmake $TMPDIR\"\n");
    writeExecutable(tree / "build/bin/IoT_Velmora", "#!/bin/sh\necho \"started $TMPDIR\"\n");
    const std::string marks = tree / "marks";
    const std::string given = "http_proxy=http://proxy.invalid:3128";
    const std::string taken = scripttest::rootsTemporaryFolder().folder;
    const std::string first = "run.sh: root's run installs its packages first, in an environment of root's own: "
                              "python3, which checks the one it was given, is not installed\n";
    const struct {
        const char* what;
        bool installs; // the stand-in's install brings python3 back
        int exitCode;
        std::string out;
        std::string err;
    } rows[] = {
        {"an install that brings python3", true, 0, "cmake " + taken + "\nstarted " + taken + "\n",
         first + "run.sh: root's run takes " + taken + ", not TMPDIR: " + (tree / "theirs") + " belongs to uid 65534\n"},
        {"an install that brings none", false, 1, "",
         first + "run.sh: root's run needs /usr/bin/python3 to check its environment, and the packages' install "
                 "gave none\n"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        std::error_code error;
        for (const char* mark : {"install-deps.1", "install-deps.2"})
            std::filesystem::remove(marks + "/" + mark, error);
        // Each call leaves the environment it got, the first in .1.
        writeExecutable(tree / "scripts/install-deps",
                        "#!/bin/sh\ni=1\nwhile [ -e '" + marks + "/install-deps.'$i ]; do i=$((i + 1)); done\n"
                        "env >'" + marks + "/install-deps.'$i\n" +
                            (r.installs ? "umount /usr/bin/python3 2>/dev/null || true\n" : "") + "exit 0\n");
        const hosttest::ChildOutput run = hosttest::outputOfABoundedChild(
            [&] {
                const std::string why = hosttest::smallfs::enterPrivateMounts();
                if (!why.empty() || ::mount("/dev/null", "/usr/bin/python3", nullptr, MS_BIND, nullptr) != 0) {
                    std::fprintf(stderr, "cannot cover /usr/bin/python3: %s\n", why.empty() ? std::strerror(errno)
                                                                                         : why.c_str());
                    ::_exit(99);
                }
                const std::string path = standInsFirst(tree), tmpdir = "TMPDIR=" + (tree / "theirs"),
                                  home = "HOME=" + rootsHome(), script = tree / "run.sh";
                const char* argv[] = {"env",        "-i", path.c_str(), tmpdir.c_str(), home.c_str(), given.c_str(),
                                      script.c_str(), nullptr};
                ::execv("/usr/bin/env", const_cast<char* const*>(argv));
                ::_exit(127);
            },
            120);
        if (run.exitCode == 99)
            GTEST_SKIP() << "covering /usr/bin/python3 needs a mount namespace of the case's own (CAP_SYS_ADMIN): "
                         << run.err;
        EXPECT_EQ(run.exitCode, r.exitCode) << run.err;
        EXPECT_EQ(run.out, r.out);
        EXPECT_EQ(run.err, r.err);
        const std::string own = textOf(marks + "/install-deps.1");
        EXPECT_NE(own.find("PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin\n"), std::string::npos)
            << own;
        EXPECT_NE(own.find(given + "\n"), std::string::npos) << own;
        for (const char* gone : {"TMPDIR=", "HOME="})
            EXPECT_EQ(own.find(gone), std::string::npos) << own;
        EXPECT_EQ(textOf(marks + "/install-deps.2").find("TMPDIR=" + taken + "\n") != std::string::npos, r.installs)
            << textOf(marks + "/install-deps.2");
    }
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
