// The rule root's run holds every folder and file the environment names
// to (scripts/root-environment/only_root.py), through the script that
// tells it (only-root-may-change): a folder passes where only root may
// change it and the way to it. Mode bits, every kind of ACL entry after
// its mask, a folder's default ACL (which what root makes there takes
// on), a sticky folder of root's, and links on the way, each laid out in
// a scratch folder of root's.
#include "tests/gen/program_runner.h"
#include "tests/host/scratch_path.h"
#include "tests/host/who_may_change.h"
#include "tests/scripts/script_tree.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace onlyrootmaychangetest {

using scripttest::k_sources;
namespace acl = hosttest::acl;

const std::string k_script = k_sources + "/scripts/root-environment/only-root-may-change";

// What the script says of `path`: its exit code and standard output.
programtest::program_result judged(const std::string& path)
{
    return programtest::run_program(k_script, {path});
}

void makeFolder(const std::string& path, mode_t mode, uid_t owner = 0, gid_t group = 0)
{
    ASSERT_EQ(::mkdir(path.c_str(), 0700), 0) << path << ": " << std::strerror(errno);
    ASSERT_EQ(::chown(path.c_str(), owner, group), 0) << std::strerror(errno);
    ASSERT_EQ(::chmod(path.c_str(), mode), 0) << std::strerror(errno);
}

// `path`'s ACL `which`: the owner rwx, the `named` entries, the owning
// group's rights, the mask, others r-x.
void giveAcl(const std::string& path, const char* which, const std::vector<hosttest::AclEntry>& named,
             std::uint16_t group, std::uint16_t mask)
{
    const int failed = hosttest::setAcl(path, which, hosttest::aclOf(named, group, mask));
    ASSERT_EQ(failed, 0) << path << ": " << std::strerror(failed);
}

hosttest::AclEntry user(std::uint32_t id, std::uint16_t rights = 07) { return {acl::k_user, rights, id}; }
hosttest::AclEntry group(std::uint32_t id, std::uint16_t rights = 07) { return {acl::k_group, rights, id}; }

// A layout in the scratch folder ("@" in the path and the reason) and what
// the script says of the path: "" when it passes.
struct Layout {
    const char* what;
    const char* path;
    void (*lay)(const std::string& scratch);
    const char* reason;
};

void PrintTo(const Layout& layout, std::ostream* out) { *out << layout.what; }

const Layout k_layouts[] = {
    // The mode bits of a folder with no ACL.
    {"a folder of root's", "x", [](const std::string& s) { makeFolder(s + "/x", 0755); }, ""},
    {"one others may write", "x", [](const std::string& s) { makeFolder(s + "/x", 0757); },
     "@/x may be written by others (mode 0757, group 0)"},
    {"one root's group may write", "x", [](const std::string& s) { makeFolder(s + "/x", 0775); }, ""},
    {"one another group may write", "x", [](const std::string& s) { makeFolder(s + "/x", 0775, 0, 100); },
     "@/x may be written by others (mode 0775, group 100)"},
    {"one of another user's", "x", [](const std::string& s) { makeFolder(s + "/x", 0755, 65534); },
     "@/x belongs to uid 65534"},
    {"one in a folder others may write", "x/y",
     [](const std::string& s) {
         makeFolder(s + "/x", 0777);
         makeFolder(s + "/x/y", 0755);
     },
     "@/x may be written by others (mode 0777, group 0)"},
    {"one that is not there", "x", [](const std::string&) {}, "@/x: No such file or directory"},
    // An ACL's entries, after its mask: the mode's group bits show the
    // mask, which for root's group says nothing of who else may write.
    {"one whose ACL lets uid 65534 write", "x",
     [](const std::string& s) {
         makeFolder(s + "/x", 0755);
         giveAcl(s + "/x", acl::k_access, {user(65534)}, 05, 07);
     },
     "@/x grants write to uid 65534 (an ACL entry)"},
    {"one whose ACL's mask takes that write away", "x",
     [](const std::string& s) {
         makeFolder(s + "/x", 0755);
         giveAcl(s + "/x", acl::k_access, {user(65534)}, 05, 05);
     },
     ""},
    {"one whose ACL lets root write", "x",
     [](const std::string& s) {
         makeFolder(s + "/x", 0755);
         giveAcl(s + "/x", acl::k_access, {user(0)}, 05, 07);
     },
     ""},
    {"one whose ACL lets a group write", "x",
     [](const std::string& s) {
         makeFolder(s + "/x", 0755);
         giveAcl(s + "/x", acl::k_access, {group(100)}, 05, 07);
     },
     "@/x grants write to gid 100 (an ACL entry)"},
    {"one whose ACL lets root's group write", "x",
     [](const std::string& s) {
         makeFolder(s + "/x", 0755);
         giveAcl(s + "/x", acl::k_access, {group(0)}, 05, 07);
     },
     ""},
    {"one whose owning group, another, may write through the mask", "x",
     [](const std::string& s) {
         makeFolder(s + "/x", 0755, 0, 100);
         giveAcl(s + "/x", acl::k_access, {user(0)}, 07, 07);
     },
     "@/x grants write to its group, gid 100 (an ACL entry)"},
    {"one whose owning group, another, may not write, though the mask would let it", "x",
     [](const std::string& s) {
         makeFolder(s + "/x", 0755, 0, 100);
         giveAcl(s + "/x", acl::k_access, {user(0)}, 05, 07);
     },
     ""},
    {"one in a folder whose ACL lets uid 65534 write", "x/y",
     [](const std::string& s) {
         makeFolder(s + "/x", 0755);
         makeFolder(s + "/x/y", 0755);
         giveAcl(s + "/x", acl::k_access, {user(65534)}, 05, 07);
     },
     "@/x grants write to uid 65534 (an ACL entry)"},
    // A default ACL goes to what root makes in the folder: it counts for
    // the folder named, not for one on the way, whose entries were made
    // before.
    {"one whose default ACL lets uid 65534 write", "x",
     [](const std::string& s) {
         makeFolder(s + "/x", 0755);
         giveAcl(s + "/x", acl::k_default, {user(65534)}, 05, 07);
     },
     "@/x grants write to uid 65534 in what is made in it (a default ACL entry)"},
    {"one whose default ACL lets every user write", "x",
     [](const std::string& s) {
         makeFolder(s + "/x", 0755);
         ASSERT_EQ(hosttest::setAcl(s + "/x", acl::k_default, hosttest::aclOf({}, 05, 07, 07)), 0);
     },
     "@/x grants write to every user in what is made in it (a default ACL entry)"},
    {"one whose default ACL's mask takes that write away", "x",
     [](const std::string& s) {
         makeFolder(s + "/x", 0755);
         giveAcl(s + "/x", acl::k_default, {user(65534)}, 05, 05);
     },
     ""},
    {"one in a folder whose default ACL came after it", "x/y",
     [](const std::string& s) {
         makeFolder(s + "/x", 0755);
         makeFolder(s + "/x/y", 0755);
         giveAcl(s + "/x", acl::k_default, {user(65534)}, 05, 07);
     },
     ""},
    // A sticky folder of root's: others may write it, only to remove what
    // is their own; what root makes in it takes its default ACL all the
    // same.
    {"a sticky folder of root's", "x", [](const std::string& s) { makeFolder(s + "/x", 01777); }, ""},
    {"a folder of root's in one", "x/y",
     [](const std::string& s) {
         makeFolder(s + "/x", 01777);
         makeFolder(s + "/x/y", 0755);
     },
     ""},
    {"a sticky folder of root's whose ACL lets uid 65534 write", "x",
     [](const std::string& s) {
         makeFolder(s + "/x", 01755);
         giveAcl(s + "/x", acl::k_access, {user(65534)}, 05, 07);
     },
     ""},
    {"a sticky folder of root's whose default ACL lets uid 65534 write", "x",
     [](const std::string& s) {
         makeFolder(s + "/x", 01777);
         giveAcl(s + "/x", acl::k_default, {user(65534)}, 05, 07);
     },
     "@/x grants write to uid 65534 in what is made in it (a default ACL entry)"},
    {"a sticky folder of another user's", "x", [](const std::string& s) { makeFolder(s + "/x", 01777, 65534); },
     "@/x belongs to uid 65534"},
    {"a name not there in a sticky folder", "x/y", [](const std::string& s) { makeFolder(s + "/x", 01777); },
     "@/x/y: No such file or directory"},
    // Links on the way: each followed as the kernel does, each link's own
    // owner counted.
    {"a link to a folder of root's", "link",
     [](const std::string& s) {
         makeFolder(s + "/x", 0755);
         ASSERT_EQ(::symlink("x", (s + "/link").c_str()), 0);
     },
     ""},
    {"a link to one whose ACL lets uid 65534 write", "link/.",
     [](const std::string& s) {
         makeFolder(s + "/x", 0755);
         giveAcl(s + "/x", acl::k_access, {user(65534)}, 05, 07);
         ASSERT_EQ(::symlink((s + "/x").c_str(), (s + "/link").c_str()), 0);
     },
     "@/x grants write to uid 65534 (an ACL entry)"},
    {"a link another user owns", "link",
     [](const std::string& s) {
         makeFolder(s + "/x", 0755);
         ASSERT_EQ(::symlink("x", (s + "/link").c_str()), 0);
         ASSERT_EQ(::lchown((s + "/link").c_str(), 65534, 65534), 0);
     },
     "@/link belongs to uid 65534"},
    {"a link back up the way to a folder of another user's", "x/link",
     [](const std::string& s) {
         makeFolder(s + "/x", 0755);
         makeFolder(s + "/theirs", 0755, 65534);
         ASSERT_EQ(::symlink("../theirs", (s + "/x/link").c_str()), 0);
     },
     "@/theirs belongs to uid 65534"},
};

class OnlyRootMayChange : public testing::TestWithParam<Layout> {
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "only root's folders pass the rule, and only root gives a folder to root";
        ASSERT_NE(scratch_.path(), "");
        const programtest::program_result own = judged(scratch_.path());
        if (own.exit_code != 0)
            GTEST_SKIP() << "the scratch folder itself is refused: " << own.out;
        const std::string probe = scratch_ / "acl-probe";
        ASSERT_EQ(::mkdir(probe.c_str(), 0755), 0);
        const int refused = hosttest::setAcl(probe, acl::k_access, hosttest::aclOf({user(65534, 05)}, 05, 05));
        ::rmdir(probe.c_str());
        if (refused == EOPNOTSUPP)
            GTEST_SKIP() << "the temporary folder's file system keeps no ACLs";
    }

    std::string withScratch(std::string text) const
    {
        for (size_t at; (at = text.find('@')) != std::string::npos;)
            text.replace(at, 1, scratch_.path());
        return text;
    }

    hosttest::ScratchFolder scratch_{"only_root"};
};

TEST_P(OnlyRootMayChange, SaysWhetherAnotherUserMayChangeAFolderOrTheWayToIt)
{
    const Layout& layout = GetParam();
    ASSERT_NO_FATAL_FAILURE(layout.lay(scratch_.path()));
    const programtest::program_result r = judged(scratch_ / layout.path);
    const std::string reason = withScratch(layout.reason);
    EXPECT_EQ(r.exit_code, reason.empty() ? 0 : 1) << r.err;
    EXPECT_EQ(r.out, reason.empty() ? "" : reason + "\n");
    EXPECT_EQ(r.err, "");
}

INSTANTIATE_TEST_SUITE_P(EachLayout, OnlyRootMayChange, testing::ValuesIn(k_layouts));

// A path holding a newline is said on one line (a name that is nowhere,
// in root's /).
TEST(OnlyRootMayChangeSays, APathThatBreaksALineOnOne)
{
    const programtest::program_result r = judged("/velmora-nowhere\nat all");
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, "/velmora-nowhere\\x0aat all: No such file or directory\n");
}

} // namespace onlyrootmaychangetest
