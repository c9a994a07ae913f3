// The folder programs are copied into and run from: a copy runs there, for
// the case's own user and for the other user, and goes with the folder; a
// candidate that would not let a program run, or would let another user
// change it, is passed over with its reason, and where every one is the
// folder is not made and the reasons say why, each in turn.
#include "tests/host/program_folder.h"
#include "tests/host/bounded_child.h"
#include "tests/host/other_user.h"
#include "tests/host/scratch_path.h"
#include "tests/host/small_file_system.h"
#include "tests/host/who_may_change.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <grp.h>
#include <ostream>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace programfolder {

const char k_program[] = "/bin/true";

// The exit code of `program` run in a bounded child, as the other user with
// no other groups for `asNobody`; 126 when it could not be started.
int exitCodeOfRunning(const std::string& program, bool asNobody = false)
{
    return hosttest::exitCodeOfABoundedChild([&] {
        if (asNobody && (::setgroups(0, nullptr) != 0 || ::setgid(hosttest::otherUsersGroup()) != 0 ||
                         ::setuid(hosttest::otherUser()) != 0))
            ::_exit(125);
        ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        ::_exit(126);
    });
}

// How the reasons begin where no candidate lets a program run.
std::string noFolderFor(bool otherUsersRun)
{
    return otherUsersRun ? "no folder " + hosttest::otherUserText() + " may enter lets a program run: "
                         : "no folder of this user's lets a program run: ";
}

mode_t modeOf(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// The copy runs from the folder (for every user as the other user too, where
// root can become it); the folder is the candidate's own new one, and it goes
// with everything in it.
TEST(ProgramFolder, ACopiedProgramRunsFromItAndGoesWithIt)
{
    for (const bool otherUsersRun : {false, true}) {
        SCOPED_TRACE(otherUsersRun ? "for every user" : "for the case's own user");
        std::string folder;
        {
            const hosttest::ProgramFolder programs("program_folder", otherUsersRun);
            if (!programs.unavailable().empty())
                GTEST_SKIP() << programs.unavailable();
            folder = programs.path();
            ASSERT_NE(folder, "");
            EXPECT_EQ(hosttest::whyProgramsMayNotRunIn(folder, folder, otherUsersRun), "");
            EXPECT_EQ(modeOf(folder), otherUsersRun ? 0755u : 0700u);
            EXPECT_EQ(folder.rfind("/program_folder."), folder.size() - 22) << folder;
            std::string error;
            const std::string copy = programs.copyIn(k_program, error, "copied");
            ASSERT_EQ(copy, programs / "copied") << error;
            EXPECT_EQ(modeOf(copy), 0755u);
            EXPECT_EQ(exitCodeOfRunning(copy), 0);
            if (otherUsersRun && ::geteuid() == 0) {
                EXPECT_EQ(exitCodeOfRunning(copy, true), 0) << hosttest::otherUserText() << " may not run " << copy;
            }
            EXPECT_EQ(programs.copyIn("/no/such/program", error), "");
            EXPECT_NE(error.find("cannot copy /no/such/program to " + folder + ": "), std::string::npos) << error;
        }
        EXPECT_NE(::access(folder.c_str(), F_OK), 0) << folder << " is left behind";
    }
}

// The folder a case names for the cases it starts is tried first, so
// theirs go with it.
TEST(ProgramFolder, AFolderNamedForTheCasesStartedIsTriedFirst)
{
    const hosttest::ProgramFolder named("program_folder_named", true);
    if (!named.unavailable().empty())
        GTEST_SKIP() << named.unavailable();
    ASSERT_EQ(::setenv(hosttest::k_programFolderVariable, named.path().c_str(), 1), 0);
    for (const bool otherUsersRun : {false, true}) {
        const hosttest::ProgramFolder programs("started", otherUsersRun);
        EXPECT_EQ(programs.path().rfind(named.path() + "/started.", 0), 0u) << programs.path();
    }
    ::unsetenv(hosttest::k_programFolderVariable);
}

// A folder laid out in the case's scratch folder, and what the choice says
// of it: "" when a program may run there, else the reason after its name
// ("@" standing for the scratch folder, "#" for this user's uid, "%" for
// the other user's).
struct Layout {
    const char* what;
    bool otherUsersRun;
    bool needsRoot; // only root gives a folder to another user or to root
    const char* candidate;
    void (*lay)(const std::string& scratch);
    const char* reason;
    bool needsAcls = false; // gives a folder an ACL, which the file system must keep
};

void PrintTo(const Layout& layout, std::ostream* out) { *out << layout.what; }

void makeFolder(const std::string& path, mode_t mode, uid_t owner = ::geteuid())
{
    ASSERT_EQ(::mkdir(path.c_str(), 0700), 0) << path << ": " << std::strerror(errno);
    ASSERT_EQ(::chown(path.c_str(), owner, owner), 0) << std::strerror(errno);
    ASSERT_EQ(::chmod(path.c_str(), mode), 0) << std::strerror(errno);
}

namespace acl = hosttest::acl;

// Another user than this one and root for an ACL or an owner to name: the
// run's other user, or where the case runs as that user, the one before it
// ("%" in a reason).
uid_t anotherUser()
{
    return ::geteuid() == hosttest::otherUser() ? hosttest::otherUser() - 1 : hosttest::otherUser();
}

// A named entry for that user with `rights`.
std::vector<hosttest::AclEntry> namedUser(std::uint16_t rights) { return {{acl::k_user, rights, anotherUser()}}; }

// A folder as makeFolder makes it, then given the ACL `which` of `named`
// entries, the owning group's rights and the mask; others keep the mode's
// rights. An access ACL sets the mode's group bits to its mask.
void makeFolderWithAcl(const std::string& path, mode_t mode, const char* which,
                       const std::vector<hosttest::AclEntry>& named, std::uint16_t group, std::uint16_t mask,
                       uid_t owner = ::geteuid())
{
    ASSERT_NO_FATAL_FAILURE(makeFolder(path, mode, owner));
    const int failed = hosttest::setAcl(path, which, hosttest::aclOf(named, group, mask, mode & 07));
    ASSERT_EQ(failed, 0) << path << ": " << std::strerror(failed);
}

const Layout k_layouts[] = {
    {"a folder of this user's", true, false, "x", [](const std::string& s) { makeFolder(s + "/x", 0755); }, ""},
    {"one closed to other users, for them", true, false, "x",
     [](const std::string& s) { makeFolder(s + "/x", 0700); }, " is closed at @/x (mode 0700)"},
    {"one closed to other users, for this user", false, false, "x",
     [](const std::string& s) { makeFolder(s + "/x", 0700); }, ""},
    {"one in a closed folder, named at the first closed one", true, false, "x/y/z",
     [](const std::string& s) {
         makeFolder(s + "/x", 0711);
         makeFolder(s + "/x/y", 0700);
         makeFolder(s + "/x/y/z", 0700);
     },
     " is closed at @/x/y (mode 0700)"},
    {"one others may write", false, false, "x", [](const std::string& s) { makeFolder(s + "/x", 0777); },
     " may be changed by another user at @/x (owner uid #, mode 0777)"},
    {"one its group may write", true, false, "x", [](const std::string& s) { makeFolder(s + "/x", 0775); },
     " may be changed by another user at @/x (owner uid #, mode 0775)"},
    {"one in a folder others may write", false, false, "x/y",
     [](const std::string& s) {
         makeFolder(s + "/x", 0757);
         makeFolder(s + "/x/y", 0755);
     },
     " may be changed by another user at @/x (owner uid #, mode 0757)"},
    {"one reached through a link, named by its own path", false, false, "link",
     [](const std::string& s) {
         makeFolder(s + "/x", 0777);
         ASSERT_EQ(::symlink((s + "/x").c_str(), (s + "/link").c_str()), 0);
     },
     " may be changed by another user at @/x (owner uid #, mode 0777)"},
    {"one that is not there", false, false, "x", [](const std::string&) {},
     " cannot be looked at: No such file or directory"},
    {"a sticky folder of root's, as /tmp is", true, true, "x",
     [](const std::string& s) { makeFolder(s + "/x", 01777, 0); }, ""},
    {"a sticky folder of another user's", false, true, "x",
     [](const std::string& s) { makeFolder(s + "/x", 01777, anotherUser()); },
     " may be changed by another user at @/x (owner uid %, mode 1777)"},
    {"a folder of another user's", false, true, "x", [](const std::string& s) { makeFolder(s + "/x", 0755, anotherUser()); },
     " may be changed by another user at @/x (owner uid %, mode 0755)"},
    {"one reached through a link another user owns", false, true, "link",
     [](const std::string& s) {
         makeFolder(s + "/x", 0755);
         ASSERT_EQ(::symlink((s + "/x").c_str(), (s + "/link").c_str()), 0);
         ASSERT_EQ(::lchown((s + "/link").c_str(), anotherUser(), anotherUser()), 0) << std::strerror(errno);
     },
     " may be changed by another user at @/link (owner uid %, mode 0777)"},
    // The group bits of a folder with an ACL are its mask; its entries say
    // who may write.
    {"one whose ACL lets another user write", true, false, "x",
     [](const std::string& s) { makeFolderWithAcl(s + "/x", 0755, acl::k_access, namedUser(07), 05, 07); },
     " may be changed by another user at @/x (owner uid #, mode 0775, an ACL entry grants write to uid %)", true},
    {"one whose ACL's mask takes a named user's write away", true, false, "x",
     [](const std::string& s) { makeFolderWithAcl(s + "/x", 0755, acl::k_access, namedUser(07), 05, 05); }, "", true},
    {"one whose ACL lets a group write", false, false, "x",
     [](const std::string& s) {
         makeFolderWithAcl(s + "/x", 0755, acl::k_access, {{acl::k_group, 07, anotherUser()}}, 05, 07);
     },
     " may be changed by another user at @/x (owner uid #, mode 0775, an ACL entry grants write to gid %)", true},
    // A folder's default ACL goes to the folder made in it, and to what is
    // made there in turn.
    {"one whose default ACL lets another user write what is made in it", false, false, "x",
     [](const std::string& s) { makeFolderWithAcl(s + "/x", 0755, acl::k_default, namedUser(07), 05, 07); },
     " may be changed by another user at @/x (a default ACL entry grants write to uid % in what is made in it)",
     true},
    {"one in a folder whose default ACL came after it", true, false, "x/y",
     [](const std::string& s) {
         makeFolder(s + "/x", 0755);
         makeFolder(s + "/x/y", 0755);
         ASSERT_EQ(hosttest::setAcl(s + "/x", acl::k_default, hosttest::aclOf(namedUser(07), 05, 07)), 0);
     },
     "", true},
    {"a sticky folder of root's whose ACL lets another user write", true, true, "x",
     [](const std::string& s) { makeFolderWithAcl(s + "/x", 01777, acl::k_access, namedUser(07), 07, 07, 0); }, "",
     true},
    {"a sticky folder of root's whose default ACL lets another user write", true, true, "x",
     [](const std::string& s) { makeFolderWithAcl(s + "/x", 01777, acl::k_default, namedUser(07), 07, 07, 0); },
     " may be changed by another user at @/x (a default ACL entry grants write to uid % in what is made in it)",
     true},
};

class ProgramFolderCandidates : public testing::TestWithParam<Layout> {
protected:
    void SetUp() override
    {
        if (GetParam().needsRoot && ::geteuid() != 0)
            GTEST_SKIP() << "only root gives a folder to root or to another user";
        ASSERT_NE(scratch.path(), "");
        if (GetParam().needsAcls) {
            const std::string probe = scratch / "acl-probe";
            ASSERT_EQ(::mkdir(probe.c_str(), 0755), 0) << std::strerror(errno);
            const int refused = hosttest::setAcl(probe, acl::k_access, hosttest::aclOf(namedUser(05), 05, 05));
            ::rmdir(probe.c_str());
            if (refused == EOPNOTSUPP)
                GTEST_SKIP() << "the temporary folder's file system keeps no ACLs";
            ASSERT_EQ(refused, 0) << std::strerror(refused);
        }
        // Whether the scratch folder lets programs run is the environment's;
        // only a refusal of its own layout is this case's.
        const std::string own = hosttest::whyProgramsMayNotRunIn("", scratch.path(), true);
        if (own != "" && own != " is mounted noexec")
            GTEST_SKIP() << "the scratch folder itself is refused:" << own;
        noexec = !own.empty();
    }

    std::string expected(const std::string& name) const
    {
        std::string reason = GetParam().reason;
        if (reason.empty())
            return noexec ? name + " is mounted noexec" : "";
        for (size_t at; (at = reason.find('@')) != std::string::npos;)
            reason.replace(at, 1, scratch.path());
        for (size_t at; (at = reason.find('#')) != std::string::npos;)
            reason.replace(at, 1, std::to_string(::geteuid()));
        for (size_t at; (at = reason.find('%')) != std::string::npos;)
            reason.replace(at, 1, std::to_string(anotherUser()));
        return name + reason;
    }

    hosttest::ScratchFolder scratch{"program_candidates", true};
    bool noexec = false;
};

TEST_P(ProgramFolderCandidates, AreTakenOrRefusedWithTheirReason)
{
    const Layout& layout = GetParam();
    ASSERT_NO_FATAL_FAILURE(layout.lay(scratch.path()));
    const std::string candidate = scratch / layout.candidate;
    EXPECT_EQ(hosttest::whyProgramsMayNotRunIn("the candidate", candidate, layout.otherUsersRun),
              expected("the candidate"));
    // Refused, it is named among the reasons, and the next candidate taken.
    const std::string next = scratch / "next";
    makeFolder(next, 0755);
    const hosttest::ProgramFolder programs("programs", layout.otherUsersRun,
                                           {{"the candidate", candidate}, {"the next", next}});
    if (noexec) {
        EXPECT_EQ(programs.path(), "");
        EXPECT_EQ(programs.unavailable(),
                  noFolderFor(layout.otherUsersRun) + expected("the candidate") + ", the next is mounted noexec");
    } else {
        EXPECT_EQ(programs.unavailable(), "");
        const std::string taken = expected("the candidate").empty() ? candidate : next;
        EXPECT_EQ(programs.path().rfind(taken + "/programs.", 0), 0u) << programs.path();
    }
}

INSTANTIATE_TEST_SUITE_P(EachLayout, ProgramFolderCandidates, testing::ValuesIn(k_layouts));

// A folder that a search path (PATH, LD_LIBRARY_PATH) or make names is in
// no candidate whose path holds a colon, where they would split it: that
// one is passed over with its reason, and taken where none names it.
TEST(ProgramFolder, ForASearchPathOneWhosePathHoldsAColonIsPassedOver)
{
    const hosttest::ScratchFolder scratch("program_colon", true);
    ASSERT_NE(scratch.path(), "");
    const std::string own = hosttest::whyProgramsMayNotRunIn("", scratch.path(), false);
    if (!own.empty())
        GTEST_SKIP() << "the scratch folder itself is refused:" << own;
    const std::string colon = scratch / "a:b";
    makeFolder(colon, 0755);
    // The next one's path holds none: where the scratch folder's does
    // (TMPDIR=/tmp/a:b), it lies in the first shared temporary folder that
    // lets a program run, in a folder of the case's own.
    std::string plain = scratch / "plain";
    struct removed_at_the_end {
        ~removed_at_the_end()
        {
            if (!path.empty())
                hosttest::removeTree(path);
        }
        std::string path;
    } elsewhere;
    if (plain.find(':') != std::string::npos) {
        std::string refusals;
        for (const std::string shared : {"/tmp", "/var/tmp", "/dev/shm"}) {
            const std::string why = hosttest::whyProgramsMayNotRunIn(shared, shared, false);
            std::string pattern = shared + "/program_colon.XXXXXX";
            if (why.empty() && ::mkdtemp(&pattern[0]) != nullptr) {
                elsewhere.path = pattern;
                break;
            }
            refusals += (refusals.empty() ? "" : ", ") + (why.empty() ? shared + ": " + std::strerror(errno) : why);
        }
        if (elsewhere.path.empty())
            GTEST_SKIP() << "the scratch folder's path holds a colon, and no shared temporary folder lets a program "
                            "run: "
                         << refusals;
        plain = elsewhere.path + "/plain";
    }
    makeFolder(plain, 0755);
    {
        const hosttest::ProgramFolder onAPath("programs", false, {{"the first", colon}, {"the next", plain}}, true);
        EXPECT_EQ(onAPath.path().rfind(plain + "/programs.", 0), 0u) << onAPath.path();
        const hosttest::ProgramFolder any("programs", false, {{"the first", colon}, {"the next", plain}});
        EXPECT_EQ(any.path().rfind(colon + "/programs.", 0), 0u) << any.path();
    }
    const hosttest::ProgramFolder none("programs", false, {{"the first", colon}}, true);
    EXPECT_EQ(none.path(), "");
    EXPECT_EQ(none.unavailable(), noFolderFor(false) + "the first holds a colon, at which a search path or make splits it");
}

// On file systems of the case's own, one mounted noexec: that one is
// passed over for the next, where a copy runs; where none lets a program
// run, nothing is made and each candidate's reason is said in turn.
TEST(ProgramFolder, ANoexecFileSystemIsPassedOverAndNamed)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root mounts a file system for the case: in a user namespace of its own, root's "
                        "folders are another user's";
    const std::string noMounts = hosttest::smallfs::privateMountsUnavailable();
    if (!noMounts.empty())
        GTEST_SKIP() << noMounts;
    const hosttest::ScratchFolder scratch("program_noexec", true);
    ASSERT_NE(scratch.path(), "");
    const int code = hosttest::exitCodeOfABoundedChild([&] {
        const std::string why = hosttest::smallfs::enterPrivateMounts();
        if (!why.empty()) {
            ADD_FAILURE() << why;
            ::_exit(1);
        }
        const std::string noexec = scratch / "noexec";
        const std::string exec = scratch / "exec";
        const struct {
            const std::string& folder;
            unsigned long flags;
        } mounts[] = {{noexec, MS_NOEXEC}, {exec, 0}};
        for (const auto& mount : mounts) {
            makeFolder(mount.folder, 0755);
            EXPECT_EQ(::mount("velmora-test", mount.folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV | mount.flags,
                              "size=1m,mode=0755"),
                      0)
                << std::strerror(errno);
        }
        for (const bool otherUsersRun : {false, true}) {
            SCOPED_TRACE(otherUsersRun ? "for every user" : "for the case's own user");
            EXPECT_EQ(hosttest::whyProgramsMayNotRunIn(noexec, noexec, otherUsersRun), noexec + " is mounted noexec");
            {
                const hosttest::ProgramFolder programs("programs", otherUsersRun, {{noexec, noexec}, {exec, exec}});
                EXPECT_EQ(programs.unavailable(), "");
                EXPECT_EQ(programs.path().rfind(exec + "/programs.", 0), 0u) << programs.path();
                std::string error;
                const std::string copy = programs.copyIn(k_program, error);
                EXPECT_NE(copy, "") << error;
                EXPECT_EQ(exitCodeOfRunning(copy, otherUsersRun), 0);
            }
            const hosttest::ProgramFolder none("programs", otherUsersRun,
                                               {{noexec, noexec}, {"the missing one", scratch / "missing"}});
            EXPECT_EQ(none.path(), "");
            EXPECT_EQ(none.unavailable(), noFolderFor(otherUsersRun) + noexec +
                                              " is mounted noexec, the missing one cannot be looked at: No such "
                                              "file or directory");
        }
        ::umount2(noexec.c_str(), MNT_DETACH);
        ::umount2(exec.c_str(), MNT_DETACH);
        std::fflush(nullptr);
        ::_exit(testing::Test::HasFailure() ? 1 : 0);
    });
    EXPECT_EQ(code, 0);
}

} // namespace programfolder
