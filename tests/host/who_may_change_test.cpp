// What the cases make in a temporary folder whose ACL hands write to
// another user: the process's own scratch folder and a case's
// ScratchFolder give up the default ACL they took from it, so what a case
// makes there is no other user's to write; a scratch folder handed down
// to a child is taken only where no other user may write it or what is
// made in it. The rule itself is ProgramFolder's too
// (program_folder_test.cpp, its candidates).
#include "tests/host/bounded_child.h"
#include "tests/host/scratch_path.h"
#include "tests/host/who_may_change.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace whomaychangetest {

namespace acl = hosttest::acl;

// Another user for an ACL to name: uid 65534, or where the case runs as
// that user, the one before it.
uid_t anotherUser() { return ::geteuid() == 65534 ? 65533 : 65534; }

// That user may write with `rights`, after a mask of rwx.
std::vector<hosttest::AclEntry> lettingTheOtherUser(std::uint16_t rights)
{
    return hosttest::aclOf({{acl::k_user, rights, anotherUser()}}, 05, 07);
}

// A temporary folder of the case's own whose default ACL lets uid 65534
// write what is made in it, as a shared scratch folder's may.
class AclTemporaryFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(tmp_.path(), "");
        const int failed = hosttest::setAcl(tmp_.path(), acl::k_default, lettingTheOtherUser(07));
        if (failed == EOPNOTSUPP)
            GTEST_SKIP() << "the temporary folder's file system keeps no ACLs";
        ASSERT_EQ(failed, 0) << std::strerror(failed);
    }

    // Why another user may write `file`; "" when none may. As root, uid
    // 65534 tries it too.
    static std::string writableByAnother(const std::string& file)
    {
        struct stat info {};
        if (::lstat(file.c_str(), &info) != 0)
            return file + ": " + std::strerror(errno);
        std::string why = hosttest::whoElseMayWrite(-1, file, info, ::geteuid());
        if (why.empty() && ::geteuid() == 0 && hosttest::exitCodeOfABoundedChild([&] {
                if (::setgroups(0, nullptr) != 0 || ::setgid(anotherUser()) != 0 || ::setuid(anotherUser()) != 0)
                    ::_exit(2);
                ::_exit(::open(file.c_str(), O_WRONLY | O_CLOEXEC) >= 0 ? 0 : 1);
            }) == 0)
            why = "uid " + std::to_string(anotherUser()) + " opened it for writing";
        return why;
    }

    hosttest::ScratchFolder tmp_{"who_may_change", true};
};

// What a case makes in its folders, with the modes the cases give (0666,
// 0755 for a program), is no other user's to write, the folders keep no
// default ACL to hand on, and a folder made in them is closed to others'
// writes too.
TEST_F(AclTemporaryFolder, WhatTheCasesMakeInItIsNoOtherUsersToWrite)
{
    const int code = hosttest::exitCodeOfABoundedChild([&] {
        // The modes as given, whatever umask the run has: where no default
        // ACL applies, the umask takes its part.
        ::umask(022);
        ::setenv("TMPDIR", tmp_.path().c_str(), 1);
        ::unsetenv("TEST_TMPDIR");
        const hosttest::ScratchFolder own("made");
        const std::string scratch = hosttest::scratchPath("x");
        const std::string folder = scratch.substr(0, scratch.rfind('/'));
        for (const std::string& made : {own.path(), folder}) {
            SCOPED_TRACE(made);
            EXPECT_EQ(made.rfind(tmp_.path() + "/", 0), 0u) << "not made in the case's temporary folder";
            std::vector<hosttest::AclEntry> entries;
            EXPECT_EQ(hosttest::aclEntriesOf(-1, made, acl::k_default, entries), "");
            EXPECT_TRUE(entries.empty()) << made << " keeps a default ACL of " << entries.size() << " entries";
            for (const mode_t mode : {0666, 0755}) {
                const std::string file = made + "/file" + std::to_string(mode);
                const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
                EXPECT_GE(fd, 0) << std::strerror(errno);
                ::close(fd);
                EXPECT_EQ(writableByAnother(file), "") << file;
            }
            const std::string sub = made + "/sub";
            EXPECT_EQ(::mkdir(sub.c_str(), 0777), 0) << std::strerror(errno);
            EXPECT_EQ(writableByAnother(sub), "") << sub;
        }
        std::fflush(nullptr);
        ::_exit(testing::Test::HasFailure() ? 1 : 0);
    });
    EXPECT_EQ(code, 0);
}

// A folder named to a child as its maker's is taken only where no other
// user may write it or what is made in it; otherwise the child makes one
// of its own.
TEST_F(AclTemporaryFolder, AHandedDownFolderThatAnotherUserMayWriteIsNotTaken)
{
    const struct {
        const char* what;
        const char* acl; // nullptr: none
        std::uint16_t rights;
        bool taken;
    } rows[] = {
        {"one as its maker leaves it", nullptr, 0, true},
        {"one whose ACL lets uid 65534 write", acl::k_access, 07, false},
        {"one whose ACL lets uid 65534 read only", acl::k_access, 05, true},
        {"one whose default ACL lets uid 65534 write what is made in it", acl::k_default, 07, false},
    };
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string handed = tmp_ / ("velmora_scratch.handed" + std::to_string(n++));
        ASSERT_EQ(::mkdir(handed.c_str(), 0755), 0) << std::strerror(errno);
        // mkdir took the case folder's default ACL: the maker gives it up.
        ::removexattr(handed.c_str(), acl::k_default);
        if (row.acl != nullptr) {
            const std::vector<hosttest::AclEntry> entries = hosttest::aclOf({{acl::k_user, row.rights, anotherUser()}}, 05,
                                                                           row.acl == acl::k_access ? row.rights : 07);
            ASSERT_EQ(hosttest::setAcl(handed, row.acl, entries), 0);
        }
        const hosttest::ChildOutput child = hosttest::outputOfABoundedChild([&] {
            ::setenv("TMPDIR", tmp_.path().c_str(), 1);
            ::unsetenv("TEST_TMPDIR");
            ::setenv("VELMORA_SCRATCH_FOLDERS", handed.c_str(), 1);
            const std::string name = hosttest::scratchPath("x");
            std::printf("%s\n", name.substr(0, name.rfind('/')).c_str());
            std::fflush(nullptr);
            ::_exit(0);
        });
        ASSERT_EQ(child.exitCode, 0) << child.err;
        const std::string taken = child.out.substr(0, child.out.find('\n'));
        EXPECT_EQ(taken == handed, row.taken) << taken;
        EXPECT_EQ(taken.rfind(tmp_.path() + "/velmora_scratch.", 0), 0u) << taken;
    }
}

} // namespace whomaychangetest
