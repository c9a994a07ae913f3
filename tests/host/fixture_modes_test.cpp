// What the fixtures make for another user to reach has the mode they name
// whatever the umask: under root's umask 077 (what hardening guides give
// login.defs) a file made 0644 would be 0600, and a folder made 0755 0700,
// which the other user's program could neither read nor enter.
#include "tests/host/bounded_child.h"
#include "tests/host/image_files.h"
#include "tests/host/lent_folder.h"
#include "tests/host/program_folder.h"
#include "tests/host/scratch_path.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace fixturemodes {
namespace {

// Not a mode: the entry is missing.
constexpr unsigned k_missing = 010000;

unsigned modeOf(const std::string& path)
{
    struct stat info {};
    return !path.empty() && ::lstat(path.c_str(), &info) == 0 ? unsigned(info.st_mode & 07777) : k_missing;
}

struct Made {
    const char* what;
    // Makes the entry in the folder `in` (the case's own), as a case does,
    // and answers its mode while the fixture that made it is still there.
    unsigned (*make)(const std::string& in);
    unsigned mode;
};

void PrintTo(const Made& made, std::ostream* out) { *out << made.what; }

const Made k_made[] = {
    {"a lent folder's file",
     [](const std::string& in) { return hosttest::LentFolder(in).write("f", "x") ? modeOf(in + "/f") : k_missing; },
     0644},
    {"a lent folder's file of a mode given",
     [](const std::string& in) {
         return hosttest::LentFolder(in).write("f", "x", 0640) ? modeOf(in + "/f") : k_missing;
     },
     0640},
    {"a lent folder's file opened for writing",
     [](const std::string& in) {
         const int fd = hosttest::LentFolder(in).openForWriting("f", 0604);
         ::close(fd);
         return fd >= 0 ? modeOf(in + "/f") : k_missing;
     },
     0604},
    {"a lent folder's folder",
     [](const std::string& in) { return hosttest::LentFolder(in).makeFolder("d") ? modeOf(in + "/d") : k_missing; },
     0755},
    {"a lent folder's sticky folder open to all",
     [](const std::string& in) {
         return hosttest::LentFolder(in).makeFolder("d", 01777) ? modeOf(in + "/d") : k_missing;
     },
     01777},
    {"a lent folder's FIFO",
     [](const std::string& in) {
         return hosttest::LentFolder(in).makeFifo("p", 0644) ? modeOf(in + "/p") : k_missing;
     },
     0644},
    {"an image folder's file", [](const std::string&) { return modeOf(imagefiles::Folder().make("f", 16, 16)); },
     0644},
    {"an image folder's folder", [](const std::string&) { return modeOf(imagefiles::Folder().makeDirectory("d")); },
     0755},
    {"an image folder's FIFO", [](const std::string&) { return modeOf(imagefiles::Folder().makeFifo("p")); }, 0644},
    {"an image folder itself", [](const std::string&) { return modeOf(imagefiles::Folder().path()); }, 0755},
    {"a scratch folder others reach",
     [](const std::string&) { return modeOf(hosttest::ScratchFolder("fixture_modes", true).path()); }, 0755},
    {"a program folder for every user",
     [](const std::string&) { return modeOf(hosttest::ProgramFolder("fixture_modes", true).path()); }, 0755},
    {"a program copied for every user",
     [](const std::string&) {
         const hosttest::ProgramFolder programs("fixture_modes", true);
         std::string error;
         return modeOf(programs.copyIn("/bin/true", error, "copied"));
     },
     0755},
};

class MadeForAnotherUser : public testing::TestWithParam<Made> {};

// Made under umask 077, in a child, the entry has the fixture's mode.
TEST_P(MadeForAnotherUser, HasTheModeItsFixtureNamesUnderUmask077)
{
    const Made& made = GetParam();
    // Where no other user reaches: a sticky folder open to all is made in it.
    const hosttest::ScratchFolder in("fixture_modes");
    ASSERT_FALSE(in.path().empty());
    const hosttest::ChildOutput run = hosttest::outputOfABoundedChild([&] {
        ::umask(077);
        std::printf("%04o\n", made.make(in.path()));
        std::fflush(stdout);
        ::_exit(0);
    });
    char expected[16];
    std::snprintf(expected, sizeof expected, "%04o\n", made.mode);
    EXPECT_EQ(run.out, expected) << run.err;
}

INSTANTIATE_TEST_SUITE_P(EachFixture, MadeForAnotherUser, testing::ValuesIn(k_made));

} // namespace
} // namespace fixturemodes
