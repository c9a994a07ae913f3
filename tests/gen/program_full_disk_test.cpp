// The real program where a file system it maps and writes has no room
// left: it ends with the failed call and the reason named, never with
// SIGBUS.
#include "program_runner.h"
#include "tests/host/small_file_system.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <sys/mount.h>
#include <unistd.h>
#include <vector>

namespace {

using programtest::program_result;
using programtest::run_program;

const std::string k_full_disk_program = VELMORA_PROGRAM;

// Without the registry library the process singletons live in named shared
// memory; a full /dev/shm (a full tmpfs mounted over it in the case's own
// namespace) refuses the segments' pages at the start.
TEST(ProgramFullDisk, AFullSharedMemoryFolderEndsTheStartWithTheReason)
{
    const hosttest::SmallFileSystemRun run = hosttest::onASmallFileSystem(
        "tmpfs", "size=64k",
        [](const std::string& dir) {
            if (::mount(dir.c_str(), "/dev/shm", nullptr, MS_BIND, nullptr) != 0)
                return 90;
            const int filler = ::open("/dev/shm/filler", O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
            const std::vector<char> page(4096, 'f');
            while (filler >= 0 && ::write(filler, page.data(), page.size()) > 0) {
            }
            if (filler >= 0)
                ::close(filler);
            const program_result r =
                run_program(k_full_disk_program, {"--simlimit", "0.001"}, {"ZOLVAR_USE_SINGLETON_REGISTRY=0"});
            EXPECT_EQ(1, r.exit_code) << "signal " << r.signal << "\n" << r.err;
            EXPECT_NE(std::string::npos, r.err.find("FATAL ERROR: call to fallocate() failed on /ZM_GLB_ObjectRegistry"))
                << r.err;
            EXPECT_NE(std::string::npos, r.err.find("[28 - No space left on device]")) << r.err;
            return testing::Test::HasFailure() ? 1 : 0;
        },
        120);
    if (!run.skipped.empty())
        GTEST_SKIP() << run.skipped;
    EXPECT_EQ(0, run.exitCode);
}

} // namespace
