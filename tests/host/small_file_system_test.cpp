#include "tests/host/small_file_system.h"

#include "tests/host/bounded_child.h"
#include "tests/host/scratch_path.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <string>

namespace smallfstest {

// The names in `folder`, but for "." and "..".
std::string namesIn(const std::string& folder)
{
    std::string names;
    if (DIR* d = ::opendir(folder.c_str())) {
        while (const dirent* e = ::readdir(d)) {
            const std::string name = e->d_name;
            if (name != "." && name != "..")
                names += name + " ";
        }
        ::closedir(d);
    }
    return names;
}

// A body run on a small file system by a process whose thread already has
// mounts of its own (a case that mounted one before, in the same test
// program): the body's child makes its own mounts too, so its file system
// goes with it, and nothing is left mounted or made.
TEST(SmallFileSystem, ARunAfterTheThreadMadeItsOwnMountsLeavesNothing)
{
    hosttest::ScratchFolder folder("smallfs-case", true);
    ASSERT_FALSE(folder.path().empty());
    const std::string base = folder.path();
    int reasons[2];
    ASSERT_EQ(0, ::pipe2(reasons, O_CLOEXEC));
    const int skip = 77;
    const int code = hosttest::exitCodeOfABoundedChild(
        [&] {
            ::close(reasons[0]);
            ::setenv("TMPDIR", base.c_str(), 1);
            std::string why = hosttest::smallfs::becomeRootOfOwnNamespace();
            std::unique_ptr<hosttest::SmallFileSystem> first;
            if (why.empty()) {
                first = std::make_unique<hosttest::SmallFileSystem>(base + "/first", 1u << 20);
                why = first->unavailable();
            }
            if (!why.empty()) {
                ssize_t ignored = ::write(reasons[1], why.data(), why.size());
                (void)ignored;
                ::_exit(skip);
            }
            std::string seen;
            const hosttest::SmallFileSystemRun run = hosttest::onASmallFileSystem(
                "tmpfs", "size=64k", [](const std::string& dir) {
                    std::ofstream(dir + "/made") << "x";
                    return 0;
                });
            if (!run.skipped.empty() || run.exitCode != 0)
                ::_exit(3);
            // Only the first file system's folder is left, and no mount
            // of the second in this namespace.
            if (namesIn(base) != "first ")
                ::_exit(4);
            std::ifstream mounts("/proc/self/mountinfo");
            for (std::string line; std::getline(mounts, line);)
                if (line.find(base + "/smallfs.") != std::string::npos)
                    ::_exit(5);
            ::_exit(0);
        },
        60);
    ::close(reasons[1]);
    char text[512];
    const ssize_t got = ::read(reasons[0], text, sizeof text);
    ::close(reasons[0]);
    if (code == skip)
        GTEST_SKIP() << std::string(text, got > 0 ? size_t(got) : 0);
    // 3: the run failed; 4: a folder of the run's is left; 5: its mount is
    // left in the namespace of the process that ran it.
    EXPECT_EQ(code, 0) << "left in " << base << ": " << namesIn(base);
}

} // namespace smallfstest
