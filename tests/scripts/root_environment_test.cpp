// What root's run takes from the environment it was given
// (scripts/root-environment/settle): each variable that names a folder or
// file the run writes, builds, loads or runs from keeps its value where
// only root may change what it names, and otherwise gives way to a folder
// of root's or to none, one line saying so; a list loses only the entries
// another user may change. The script runs as run.sh and test.sh start
// it, on an environment of the case's own, laid out in a scratch folder of
// root's, and starts env to show what it passed on.
#include "tests/gen/program_runner.h"
#include "tests/host/scratch_path.h"
#include "tests/host/who_may_change.h"
#include "tests/scripts/case_own_tmp.h"
#include "tests/scripts/roots_temporary_folder.h"
#include "tests/scripts/script_tree.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <pwd.h>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace rootenvironmenttest {

using scripttest::k_sources;
namespace acl = hosttest::acl;

const std::string k_settle = k_sources + "/scripts/root-environment/settle";

using Environment = std::map<std::string, std::string>;

struct Settled {
    programtest::program_result run;
    Environment passed; // what the started program got
};

// settle --run as SCRIPT "test", starting env, in exactly `given`.
Settled settled(const Environment& given)
{
    std::vector<std::string> arguments = {"-i"};
    for (const auto& [name, value] : given)
        arguments.push_back(name + "=" + value);
    for (const char* word : {"/usr/bin/python3", "-I", k_settle.c_str(), "--run", "test", "/usr/bin/env", "-0"})
        arguments.push_back(word);
    Settled result{programtest::run_program("/usr/bin/env", arguments), {}};
    const std::string& out = result.run.out;
    for (size_t at = 0, end; at < out.size(); at = end + 1) {
        end = out.find('\0', at);
        if (end == std::string::npos)
            end = out.size();
        const std::string entry = out.substr(at, end - at);
        result.passed[entry.substr(0, entry.find('='))] = entry.substr(entry.find('=') + 1);
    }
    return result;
}

// settle --check's exit code in exactly `given`.
int checked(const Environment& given)
{
    std::vector<std::string> arguments = {"-i"};
    for (const auto& [name, value] : given)
        arguments.push_back(name + "=" + value);
    for (const char* word : {"/usr/bin/python3", "-I", k_settle.c_str(), "--check"})
        arguments.push_back(word);
    return programtest::run_program("/usr/bin/env", arguments).exit_code;
}

// `err` without the lines of the loader, which finds no library at the
// made-up names of LD_PRELOAD.
std::string withoutTheLoadersLines(const std::string& err)
{
    std::string kept;
    for (size_t at = 0, end; at < err.size(); at = end + 1) {
        end = err.find('\n', at);
        if (end == std::string::npos)
            end = err.size() - 1;
        const std::string line = err.substr(at, end + 1 - at);
        if (line.rfind("ERROR: ld.so: object ", 0) != 0)
            kept += line;
    }
    return kept;
}

std::string rootsHome()
{
    const struct passwd* root = ::getpwuid(0);
    return root != nullptr ? root->pw_dir : "/root";
}

void makeFolder(const std::string& path, mode_t mode, uid_t owner = 0)
{
    ASSERT_EQ(::mkdir(path.c_str(), 0700), 0) << path << ": " << std::strerror(errno);
    ASSERT_EQ(::chown(path.c_str(), owner, owner), 0) << std::strerror(errno);
    ASSERT_EQ(::chmod(path.c_str(), mode), 0) << std::strerror(errno);
}

// The scratch folder's layout for the rows ("@" stands for it): root's
// folders, uid 65534's, one whose ACL or default ACL lets that user write,
// a sticky one, names of the shapes a path may take.
class RootEnvironment : public testing::Test {
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "only root's run changes its environment, and only root gives a folder to another user";
        ASSERT_NE(scratch_.path(), "");
        if (checked({{"TMPDIR", scratch_.path()}}) != 0)
            GTEST_SKIP() << "the scratch folder itself is refused";
        // The rows' lists and flags split at these.
        if (scratch_.path().find_first_of(" \t\n:;,=|'\"") != std::string::npos)
            GTEST_SKIP() << "the scratch folder's path holds a character a list or a flag splits at";
        for (const char* folder : {"roots", "roots/bin", "-a b'\"\nc", "co:lon"})
            ASSERT_NO_FATAL_FAILURE(makeFolder(scratch_ / folder, 0755));
        for (const char* folder : {"theirs", "theirs/bin", "-x\ny"})
            ASSERT_NO_FATAL_FAILURE(makeFolder(scratch_ / folder, 0755, 65534));
        ASSERT_NO_FATAL_FAILURE(makeFolder(scratch_ / "sticky", 01777));
        for (const char* folder : {"acl", "default-acl"})
            ASSERT_NO_FATAL_FAILURE(makeFolder(scratch_ / folder, 0755));
        const std::vector<hosttest::AclEntry> write = hosttest::aclOf({{acl::k_user, 07, 65534}}, 05, 07);
        const int refused = hosttest::setAcl(scratch_ / "acl", acl::k_access, write);
        if (refused == EOPNOTSUPP)
            GTEST_SKIP() << "the temporary folder's file system keeps no ACLs";
        ASSERT_EQ(refused, 0) << std::strerror(refused);
        ASSERT_EQ(hosttest::setAcl(scratch_ / "default-acl", acl::k_default, write), 0);
    }

    std::string at(std::string text) const
    {
        for (size_t found; (found = text.find('@')) != std::string::npos;)
            text.replace(found, 1, scratch_.path());
        return text;
    }

    hosttest::ScratchFolder scratch_{"root_environment"};
};

// Each row: the variables given on top of a HOME and PATH of root's, what
// the started program got of each of them ("" unset), and the lines on
// standard error.
TEST_F(RootEnvironment, EachVariableKeepsWhatOnlyRootMayChangeAndGivesWayOtherwise)
{
    struct row {
        const char* what;
        Environment given;
        Environment passed;
        std::string said;
    };
    const std::string home = rootsHome();
    const std::vector<row> rows = {
        {"folders of root's, one to be made, and /tmp",
         {{"TMPDIR", "/tmp"}, {"XDG_CACHE_HOME", "@/roots"}, {"CCACHE_DIR", "@/roots/new/ccache"}},
         {{"TMPDIR", "/tmp"}, {"XDG_CACHE_HOME", "@/roots"}, {"CCACHE_DIR", "@/roots/new/ccache"}},
         ""},
        {"a HOME of another user's", {{"HOME", "@/theirs"}}, {{"HOME", home}},
         "test: root's run takes " + home + ", not HOME: @/theirs belongs to uid 65534\n"},
        {"a TMPDIR whose ACL lets another user write", {{"TMPDIR", "@/acl"}}, {{"TMPDIR", "/tmp"}},
         "test: root's run takes /tmp, not TMPDIR: @/acl grants write to uid 65534 (an ACL entry)\n"},
        {"a TMPDIR that is not there", {{"TMPDIR", "@/roots/none"}}, {{"TMPDIR", "/tmp"}},
         "test: root's run takes /tmp, not TMPDIR: @/roots/none: No such file or directory\n"},
        {"ccache's folders where another user may change them",
         {{"XDG_CACHE_HOME", "@/theirs"},
          {"XDG_CONFIG_HOME", "@/sticky/new"},
          {"XDG_RUNTIME_DIR", "@/theirs"},
          {"CCACHE_DIR", "@/default-acl/ccache"},
          {"CCACHE_TEMPDIR", "@/acl/tmp"},
          {"CCACHE_CONFIGPATH", "@/theirs/ccache.conf"}},
         {{"XDG_CACHE_HOME", ""},
          {"XDG_CONFIG_HOME", ""},
          {"XDG_RUNTIME_DIR", ""},
          {"CCACHE_DIR", ""},
          {"CCACHE_TEMPDIR", ""},
          {"CCACHE_CONFIGPATH", ""}},
         "test: root's run takes @/roots/.cache, not XDG_CACHE_HOME: @/theirs belongs to uid 65534\n"
         "test: root's run takes @/roots/.config, not XDG_CONFIG_HOME: @/sticky/new is not there, and another user "
         "may make it in @/sticky\n"
         "test: root's run takes no XDG_RUNTIME_DIR: @/theirs belongs to uid 65534\n"
         "test: root's run takes ccache's default cache, not CCACHE_DIR: @/default-acl grants write to uid 65534 in "
         "what is made in it (a default ACL entry)\n"
         "test: root's run takes ccache's default temporary folder, not CCACHE_TEMPDIR: @/acl grants write to uid "
         "65534 (an ACL entry)\n"
         "test: root's run takes ccache's default configuration, not CCACHE_CONFIGPATH: @/theirs belongs to uid "
         "65534\n"},
        {"a PATH with entries another user may change, an empty and a relative one",
         {{"PATH", "/usr/bin:@/theirs/bin::bin:@/roots/bin"}},
         {{"PATH", "/usr/bin:@/roots/bin"}},
         "test: root's run takes PATH without @/theirs/bin: @/theirs belongs to uid 65534\n"
         "test: root's run takes PATH without its empty entry: an empty entry names the folder each step runs in\n"
         "test: root's run takes PATH without bin: bin is not an absolute path\n"},
        {"a PATH of which nothing is left", {{"PATH", "@/theirs/bin"}},
         {{"PATH", "/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin"}},
         "test: root's run takes PATH without @/theirs/bin: @/theirs belongs to uid 65534\n"},
        {"what the loader loads", {{"LD_PRELOAD", "@/theirs/x.so @/roots/y.so"}, {"LD_LIBRARY_PATH", "@/acl"}},
         {{"LD_PRELOAD", "@/roots/y.so"}, {"LD_LIBRARY_PATH", ""}},
         "test: root's run takes LD_PRELOAD without @/theirs/x.so: @/theirs belongs to uid 65534\n"
         "test: root's run takes LD_LIBRARY_PATH without @/acl: @/acl grants write to uid 65534 (an ACL entry)\n"},
        {"compilers and flags", {{"CC", "gcc"}, {"CXX", "@/theirs/g++"}, {"CXXFLAGS", "-O2 -I@/roots"},
                                 {"CFLAGS", "-O2 -fplugin=@/theirs/p.so"}},
         {{"CC", "gcc"}, {"CXX", ""}, {"CXXFLAGS", "-O2 -I@/roots"}, {"CFLAGS", ""}},
         "test: root's run takes no CXX: @/theirs belongs to uid 65534\n"
         "test: root's run takes no CFLAGS: @/theirs belongs to uid 65534\n"},
        {"where CMake and Python find code, and a package's root",
         {{"CMAKE_PREFIX_PATH", "@/roots:@/theirs"}, {"PYTHONPATH", "@/theirs"}, {"GTest_ROOT", "@/theirs"}},
         {{"CMAKE_PREFIX_PATH", "@/roots"}, {"PYTHONPATH", ""}, {"GTest_ROOT", ""}},
         "test: root's run takes CMAKE_PREFIX_PATH without @/theirs: @/theirs belongs to uid 65534\n"
         "test: root's run takes PYTHONPATH without @/theirs: @/theirs belongs to uid 65534\n"
         "test: root's run takes GTest_ROOT without @/theirs: @/theirs belongs to uid 65534\n"},
        {"a package's folder, one whose path holds a colon", {{"GTest_DIR", "@/theirs"}, {"PYENV_DIR", "@/co:lon"}},
         {{"GTest_DIR", ""}, {"PYENV_DIR", "@/co:lon"}},
         "test: root's run takes no GTest_DIR: @/theirs belongs to uid 65534\n"},
        {"an exported shell function, and a variable of no tool's", {{"BASH_FUNC_cmake%%", "() {  id\n}"},
                                                                    {"NOT_A_FOLDER_OF_ANY_TOOL", "@/theirs"}},
         {{"BASH_FUNC_cmake%%", ""}, {"NOT_A_FOLDER_OF_ANY_TOOL", "@/theirs"}},
         "test: root's run takes no BASH_FUNC_cmake%%: an exported shell function, which every bash of the run "
         "would run for the command of its name\n"},
        {"names with blanks, quotes, a newline and a leading dash",
         {{"TMPDIR", "@/-a b'\"\nc"}, {"XDG_CONFIG_HOME", "@/-x\ny"}},
         {{"TMPDIR", "@/-a b'\"\nc"}, {"XDG_CONFIG_HOME", ""}},
         "test: root's run takes @/roots/.config, not XDG_CONFIG_HOME: @/-x\\x0ay belongs to uid 65534\n"},
    };
    // The rows are written for a /tmp that is root's sticky folder; where
    // this machine's is not, the TMPDIR that gives way takes the next.
    const scripttest::RootsTemporaryFolder& tmp = scripttest::rootsTemporaryFolder();
    const auto onThisMachine = [&](std::string text) {
        const std::string gives = "takes /tmp, not TMPDIR: ";
        const std::string takes = "takes " + tmp.folder + ", not TMPDIR: ";
        for (size_t found = 0; (found = text.find(gives, found)) != std::string::npos; found += takes.size())
            text.replace(found, gives.size(), takes);
        return text;
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        // A TMPDIR of root's where the row names none.
        Environment given = {{"HOME", at("@/roots")}, {"PATH", "/usr/bin:/bin"}, {"TMPDIR", at("@/roots")}};
        for (const auto& [name, value] : r.given)
            given[name] = at(value);
        Environment expected = given;
        for (const auto& [name, value] : r.passed) {
            if (value.empty())
                expected.erase(name);
            else
                expected[name] = name == "TMPDIR" && value == "/tmp" ? tmp.folder : at(value);
        }
        std::string said = onThisMachine(at(r.said));
        if (given["TMPDIR"] == "/tmp" && !tmp.why.empty()) {
            said = "test: root's run takes " + tmp.folder + ", not TMPDIR: " + tmp.why + "\n" + said;
            expected["TMPDIR"] = tmp.folder;
        }
        EXPECT_EQ(checked(given), said.empty() ? 0 : 3);
        const Settled s = settled(given);
        EXPECT_EQ(s.run.exit_code, 0);
        EXPECT_EQ(withoutTheLoadersLines(s.run.err), said);
        EXPECT_EQ(s.passed, expected);
        // Started anew there, root's run finds nothing more to change.
        EXPECT_EQ(checked(s.passed), 0);
    }
}

// Where /tmp is not root's sticky folder (a root folder of mode 0777), no
// TMPDIR, or TMPDIR /tmp, gives way to the next temporary folder that only
// root may change, /var/tmp, with its line; where none is, root's run
// starts nothing and says on one line what it lacks. In the case's own
// /tmp, /var/tmp and /dev/shm.
class RootEnvironmentWhereTmpIsNotRoots : public scripttest::CaseOwnTmp, public testing::Test {};

TEST_F(RootEnvironmentWhereTmpIsNotRoots, TheRunTakesAnotherTemporaryFolderOfRootsOrNone)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root's run changes its environment";
    if (!CaseOwnTmp::unavailable().empty())
        GTEST_SKIP() << CaseOwnTmp::unavailable();
    const std::string home = rootsHome();
    const std::string path = "PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin";
    const std::string tmpWhy = "/tmp may be written by others (mode 0777, group 0)";
    struct row {
        const char* what;
        Environment given;
        bool noFolder; // /var/tmp and /dev/shm of mode 0777 too
        std::string tmpdir; // the TMPDIR passed on; "" where nothing started
        std::string said;
    };
    const std::vector<row> rows = {
        {"no TMPDIR", {}, false, "/var/tmp", "test: root's run takes /var/tmp, not /tmp: " + tmpWhy + "\n"},
        {"TMPDIR /tmp", {{"TMPDIR", "/tmp"}}, false, "/var/tmp",
         "test: root's run takes /var/tmp, not TMPDIR: " + tmpWhy + "\n"},
        {"no TMPDIR, /var/tmp and /dev/shm of mode 0777 too", {}, true, "",
         "test: root's run has no temporary folder that only root may change: " + tmpWhy +
             "; /var/tmp may be written by others (mode 0777, group 0); /dev/shm may be written by others (mode "
             "0777, group 0)\n"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        std::vector<std::string> covered;
        for (const char* folder : {"/var/tmp", "/dev/shm"}) {
            if (::mount("velmora-test", folder, "tmpfs", MS_NOSUID | MS_NODEV, r.noFolder ? "mode=0777" : "mode=1777") !=
                0)
                break;
            covered.push_back(folder);
        }
        const bool laidOut = covered.size() == 2;
        if (laidOut) {
            ASSERT_EQ(0, ::chmod("/tmp", 0777));
        }
        Environment given = r.given;
        given["HOME"] = home;
        given["PATH"] = path.substr(5);
        const Settled s = laidOut ? settled(given) : Settled{};
        ::chmod("/tmp", 01777);
        for (; !covered.empty(); covered.pop_back())
            ::umount2(covered.back().c_str(), MNT_DETACH);
        if (!laidOut)
            GTEST_SKIP() << "cannot mount a tmpfs of the case's own at /var/tmp and /dev/shm: " << std::strerror(errno);
        EXPECT_EQ(s.run.err, r.said);
        EXPECT_EQ(s.run.exit_code, r.tmpdir.empty() ? 1 : 0) << s.run.err;
        if (r.tmpdir.empty()) {
            EXPECT_TRUE(s.passed.empty()) << "a program started";
        } else {
            EXPECT_EQ(s.passed.count("TMPDIR") ? s.passed.at("TMPDIR") : "(unset)", r.tmpdir);
        }
    }
}

// Run as another user, the environment is that user's affair: nothing is
// changed or said, whatever it names.
TEST(RootEnvironmentOfAnotherUser, IsKeptAsItIs)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "the case is for an ordinary user's run (the user side runs it as one)";
    const Environment given = {{"HOME", "/nonexistent"},   {"TMPDIR", "/no/such/folder"},
                               {"PATH", "bin::/usr/bin"},  {"LD_LIBRARY_PATH", "relative"},
                               {"BASH_FUNC_x%%", "() { :; }"}, {"XDG_CACHE_HOME", "/tmp"}};
    EXPECT_EQ(checked(given), 0);
    const Settled s = settled(given);
    EXPECT_EQ(s.run.exit_code, 0);
    EXPECT_EQ(s.run.err, "");
    EXPECT_EQ(s.passed, given);
}

} // namespace rootenvironmenttest
