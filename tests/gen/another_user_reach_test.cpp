// What the program run as the other user reaches, and who reaches it. It
// starts in its copy's folder, which that user may enter, wherever the case
// runs: a case's own working folder lies in the build tree, closed to other
// users in a clone made under umask 077. And a process of the run's own
// other user (VELMORA_OTHER_USER) is out of reach of the processes of uid
// 65534, the account daemons and squashed NFS users run as, which may
// signal and enter a case's processes of 65534.
#include "another_user.h"
#include "program_runner.h"
#include "tests/host/bounded_child.h"
#include "tests/host/other_user.h"
#include "tests/host/program_folder.h"
#include "tests/host/scratch_path.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// A namespace of its own: the program tests share one unity source.
namespace anotheruserreach {
namespace {

const int k_limit_ms = 120000; // for one wait on a busy machine

// From a working folder closed to every other user, the program as the
// other user runs as from any other: it starts in its copy's folder, where
// it finds no region file, instead of one whose region file's name it may
// not look at (which ends the run, "unable to read file: Permission
// denied"). A folder the case names itself is kept.
TEST(AnotherUser, StartsTheProgramInAFolderThatUserMayEnter)
{
    const programtest::another_user nobody(VELMORA_PROGRAM);
    if (!nobody.unavailable().empty())
        GTEST_SKIP() << nobody.unavailable();
    EXPECT_EQ(nobody.started().working_folder, std::filesystem::path(nobody.program()).parent_path().string());
    programtest::given_streams own;
    own.working_folder = "/";
    EXPECT_EQ(nobody.started(own).working_folder, "/");

    const hosttest::ScratchFolder closed("closed_working_folder");
    ASSERT_FALSE(closed.path().empty());
    ASSERT_EQ(0, ::fchmod(closed.fd(), 0700));
    const hosttest::ChildOutput run = hosttest::outputOfABoundedChild(
        [&] {
            if (::chdir(closed.path().c_str()) != 0)
                ::_exit(2);
            const programtest::program_result r = programtest::run_program(
                nobody.setpriv(), nobody.arguments({"--version"}), {}, nobody.started());
            std::printf("%d\n%s", r.exit_code, r.err.c_str());
            std::fflush(stdout);
            ::_exit(0);
        },
        k_limit_ms / 1000);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "0\n");
}

// The ids a process of uid 65534 gets back when it signals the process
// `pid` with no signal (kill(2) asks for the same uid) and when it enters
// its root through /proc: 0 where it may, else errno.
struct Reach {
    int signal = -1;
    int root = -1;
};

Reach reachOf(pid_t pid)
{
    const std::string root = "/proc/" + std::to_string(pid) + "/root/";
    const hosttest::ChildOutput probe = hosttest::outputOfABoundedChild([&] {
        if (::setgroups(0, nullptr) != 0 || ::setgid(hosttest::k_sharedOtherUser) != 0 ||
            ::setuid(hosttest::k_sharedOtherUser) != 0)
            ::_exit(2);
        const int signalled = ::kill(pid, 0) == 0 ? 0 : errno;
        const int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const int entered = fd >= 0 ? 0 : errno;
        std::printf("%d %d\n", signalled, entered);
        std::fflush(stdout);
        ::_exit(0);
    });
    Reach reach;
    if (probe.exitCode != 0 || std::sscanf(probe.out.c_str(), "%d %d", &reach.signal, &reach.root) != 2)
        ADD_FAILURE() << "the probe as uid 65534 did not run: " << probe.exitCode << " " << probe.out << probe.err;
    return reach;
}

// The uid of the process `pid` (its real one), -1 when it is gone.
long uidOf(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string word; status >> word;)
        if (word == "Uid:" && status >> word)
            return std::stol(word);
    return -1;
}

// A user id in no password or group entry that no process has (as its
// user or group), for the case to run again with.
uid_t anUnusedUser()
{
    std::vector<std::string> taken;
    if (DIR* proc = ::opendir("/proc")) {
        while (const dirent* entry = ::readdir(proc)) {
            std::ifstream status(std::string("/proc/") + entry->d_name + "/status");
            for (std::string line; std::getline(status, line);)
                if (line.rfind("Uid:", 0) == 0 || line.rfind("Gid:", 0) == 0)
                    taken.push_back(line);
        }
        ::closedir(proc);
    }
    for (uid_t id = 3100017;; id += 1000) {
        const std::string word = "\t" + std::to_string(id);
        bool used = ::getpwuid(id) != nullptr || ::getgrgid(gid_t(id)) != nullptr;
        for (const std::string& line : taken)
            used = used || (line + "\t").find(word + "\t") != std::string::npos;
        if (!used)
            return id;
    }
}

// With the run's own other user a process the case runs as that user may
// be neither signalled nor entered by a process of uid 65534; with 65534
// itself (VELMORA_OTHER_USER unset) it may be both, and the case, run again
// with a user of its own, shows that taken away.
TEST(AnotherUser, IsOutOfReachOfUid65534WhereTheRunNamesItsOwn)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root runs a process as another user";
    const programtest::another_user sleeper(programtest::tool_path("sleep"));
    if (!sleeper.unavailable().empty())
        GTEST_SKIP() << sleeper.unavailable();
    std::vector<std::string> arguments = sleeper.arguments({"600"});
    // Killed should the case's thread end first.
    arguments.insert(arguments.begin(), {"--pdeathsig", "KILL"});
    programtest::program_run run(sleeper.setpriv(), arguments, {}, sleeper.started());
    const pid_t pid = run.pid();
    ASSERT_TRUE(run.wait_until(
        [&] {
            std::string name;
            std::ifstream("/proc/" + std::to_string(pid) + "/comm") >> name;
            return name == "sleep";
        },
        k_limit_ms));
    EXPECT_EQ(uidOf(pid), long(hosttest::otherUser()));
    const Reach reach = reachOf(pid);
    // Named, the variable is the run's choice (a refused one runs no case).
    const bool named = std::getenv(hosttest::k_otherUserVariable) != nullptr;
    EXPECT_EQ(hosttest::otherUserChoice().named, named);
    if (named) {
        EXPECT_EQ(reach.signal, EPERM) << std::strerror(reach.signal);
        EXPECT_EQ(reach.root, EACCES) << std::strerror(reach.root);
        return;
    }
    // 65534's own: as any of its processes would, the probe reaches it.
    EXPECT_EQ(reach.signal, 0) << std::strerror(reach.signal);
    EXPECT_EQ(reach.root, 0) << std::strerror(reach.root);
    run.send_signal(SIGKILL);
    run.finish(k_limit_ms);

    // Again with a user of the run's own; what that case copies and leaves
    // goes with this one's folders.
    const hosttest::ScratchFolder scratch("reach", true);
    ASSERT_FALSE(scratch.path().empty());
    const hosttest::ProgramFolder programs("reach_programs", true);
    ASSERT_EQ(programs.unavailable(), "");
    char self[4096] = {};
    ASSERT_GT(::readlink("/proc/self/exe", self, sizeof self - 1), 0);
    const uid_t own = anUnusedUser();
    programtest::program_run again(
        programtest::tool_path("setpriv"),
        {"--pdeathsig", "KILL", self, "--gtest_filter=AnotherUser.IsOutOfReachOfUid65534WhereTheRunNamesItsOwn"},
        {std::string(hosttest::k_otherUserVariable) + "=" + std::to_string(own), "TMPDIR=" + scratch.path(),
         "TEST_TMPDIR=" + scratch.path(), std::string(hosttest::k_programFolderVariable) + "=" + programs.path()});
    const programtest::program_result r = again.finish(k_limit_ms);
    EXPECT_EQ(r.exit_code, 0) << "uid " << own << "\n" << r.out << r.err;
    EXPECT_NE(r.out.find("[  PASSED  ] 1 test."), std::string::npos) << r.out;
}

} // namespace
} // namespace anotheruserreach
