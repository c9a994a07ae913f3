// The program a test starts runs as from ctest, whatever the test program
// inherited or did with its signals: each standard signal at its default
// and none blocked (the kernel's own account of the started program). A
// reader that stops fills the runner's own pipe, whatever the program did
// with its descriptors.
#include "another_user.h"
#include "program_runner.h"

#include "tests/host/default_signals.h"
#include "tests/host/lent_folder.h"
#include "tests/host/other_user.h"
#include "tests/host/scratch_path.h"
#include "tests/host/small_file_system.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

// A mask line ("SigIgn:\t0000000000000002") of /proc/<pid>/status.
uint64_t maskOf(const std::string& status, const std::string& field)
{
    const size_t at = status.find("\n" + field + ":");
    if (at == std::string::npos)
        return ~uint64_t(0);
    std::istringstream in(status.substr(at + field.size() + 2));
    uint64_t mask = 0;
    in >> std::hex >> mask;
    return mask;
}

TEST(ProgramRunner, TheProgramStartsWithEverySignalAtItsDefault)
{
    using Left = hosttest::SignalsOfTheTestProgram::Left;
    const struct {
        const char* what;
        Left how;
    } cases[] = {{"ignored", Left::Ignored}, {"handled", Left::Handled}, {"blocked", Left::Blocked}};
    // Bits 0 to 30: signals 1 to 31.
    const uint64_t standard = 0x7fffffffu;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const hosttest::SignalsOfTheTestProgram left(c.how);
        const programtest::program_result r = programtest::run_program("/bin/cat", {"/proc/self/status"});
        ASSERT_EQ(r.exit_code, 0) << r.err;
        EXPECT_EQ(maskOf(r.out, "SigIgn") & standard, 0u) << r.out;
        EXPECT_EQ(maskOf(r.out, "SigBlk") & standard, 0u) << r.out;
    }
}

// A program of uid 65534 puts a read-only descriptor of a file of root's
// (as /etc/passwd is) at its standard output, keeping its pipe open at
// another, then the test stops reading that output: nothing is written
// into the file. It lies on a small file
// system of its own, so that a runner that wrote there would stop at its
// end (a regular file never answers that it is full).
TEST(ProgramRunner, AStalledOutputFillsTheRunnersPipeNotWhatTheProgramPutInItsPlace)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can run a program as uid 65534";
    const std::string setpriv = programtest::tool_path("setpriv");
    if (setpriv.empty())
        GTEST_SKIP() << "setpriv (util-linux) is not installed";
    const hosttest::ScratchFolder folder("runner_stall", true);
    ASSERT_FALSE(folder.path().empty());
    const std::string closed = hosttest::closedFolderOnTheWay(folder / "small");
    if (!closed.empty())
        GTEST_SKIP() << "uid 65534 cannot reach " << folder.path() << " (" << closed << ")";
    const hosttest::SmallFileSystem small(folder / "small", 64u << 10);
    if (!small.unavailable().empty())
        GTEST_SKIP() << small.unavailable();
    const hosttest::LentFolder root_only(small.path());
    const std::string accounts = "root:x:0:0:root:/root:/bin/sh\n";
    ASSERT_TRUE(root_only.write("passwd", accounts, 0644)) << std::strerror(errno);

    const std::string user = std::to_string(hosttest::otherUser());
    programtest::program_run run(setpriv, {"--reuid=" + user, "--regid=" + user, "--clear-groups", "--pdeathsig", "KILL",
                                           "/bin/sh", "-c", "exec 3>&1 1<\"$0\" && echo swapped >&2 && exec sleep 600",
                                           small.path() + "/passwd"});
    ASSERT_TRUE(run.wait_for_error_output("swapped\n", 60000)) << run.error_output();
    EXPECT_TRUE(run.stall_output(false));
    run.send_signal(SIGKILL);
    run.finish(60000);
    const hosttest::CheckedRead now = root_only.read("passwd");
    EXPECT_TRUE(now.read) << now.failure;
    EXPECT_TRUE(now.bytes == accounts) << "root wrote into the file at the program's standard output: "
                                       << now.bytes.size() << " bytes now";
}

} // namespace
