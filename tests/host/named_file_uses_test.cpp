/*
 * Registers pairs of file uses and checks what zv::findFileNamedTwice reports for them. Each
 * NamedFileUse is a handle that puts its use in a list shared by the run, and the search takes no
 * arguments because it looks at that list. The handles alive at the time of a call are therefore
 * its input, and their scopes decide each expected result.
 */
#include "host/named_file_uses.h"
#include "tests/host/scratch_path.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

using zv::NamedFileRole;
using zv::NamedFileUse;

// The callback holds its own copy of `who`, so the text outlives the caller's argument. Two uses
// given the same non-null `pair` are not reported against each other.
NamedFileUse usedAs(const std::string& name, NamedFileRole role, const std::string& who, const void* pair = nullptr)
{
    return NamedFileUse(name, role, [who] { return who; }, pair);
}

// Two uses of the run: which files count as one, and which uses may share
// one. Only regular files are compared; a file not there yet by the folder
// the walk ends in and its name there.
TEST(NamedFileUses, AnOutputOnAnotherUsesFileIsFound)
{
    hosttest::ScratchFolder folder("uses");
    const std::string dir = folder.path();
    const std::string file = dir + "/file";
    std::FILE* made = std::fopen(file.c_str(), "w");
    ASSERT_NE(made, nullptr);
    std::fclose(made);
    // The target is relative, so it resolves in the link's own folder, wherever the scratch folder
    // is.
    ASSERT_EQ(0, ::symlink("file", (dir + "/link").c_str()));
    ASSERT_EQ(0, ::mkfifo((dir + "/fifo").c_str(), 0600));
    // Also needed by the row that spells a path through "/sub/..", which can be walked only if sub
    // exists.
    ASSERT_EQ(0, ::mkdir((dir + "/sub").c_str(), 0700));
    // Only the address matters, as the mark shared by both uses of an owner.
    static const int pair = 0;
    const NamedFileRole in = NamedFileRole::Input;
    const NamedFileRole out = NamedFileRole::Output;
    struct Case {
        const char* what;
        std::string first;
        NamedFileRole firstRole;
        std::string second;
        NamedFileRole secondRole;
        const void* pair;
        bool found;
    };
    const Case cases[] = {
        {"an output on an input", file, out, file, in, nullptr, true},
        {"by a link", dir + "/link", out, file, in, nullptr, true},
        {"two outputs on a file not there yet", dir + "/new", out, dir + "/sub/../new", out, nullptr, true},
        {"two inputs", file, in, dir + "/link", in, nullptr, false},
        {"an owner's own pair", file, out, file, in, &pair, false},
        {"two files", file, out, dir + "/other", in, nullptr, false},
        {"a FIFO", dir + "/fifo", out, dir + "/fifo", out, nullptr, false},
        {"a device", "/dev/null", out, "/dev/null", in, nullptr, false},
        {"a folder", dir + "/sub", out, dir + "/sub", in, nullptr, false},
        {"a name its walk refuses", dir + "/missing/x", out, dir + "/missing/x", in, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both handles end with the loop's pass, so no row sees the uses of an earlier one.
        const NamedFileUse first = usedAs(c.first, c.firstRole, "option '-x'", c.pair);
        const NamedFileUse second = usedAs(c.second, c.secondRole, "parameter 'a.b'", c.pair);
        const std::string found = zv::findFileNamedTwice();
        if (!c.found) {
            EXPECT_EQ(found, "");
            continue;
        }
        // Paths appear as each use spelled them, not resolved: the link row expects "/link" for
        // the writer and "/file" for the reader.
        EXPECT_EQ(found, "option '-x' writes '" + c.first + "', the file that parameter 'a.b' " +
                             (c.secondRole == in ? "reads" : "writes") + " as '" + c.second +
                             "': the run does not start and writes nothing");
    }
}

// An input that would be lost is named before a second output on it, and
// a use is listed only while its handle lives (moved, it stays).
TEST(NamedFileUses, AnInputComesFirstAndAUseGoesWithItsHandle)
{
    hosttest::ScratchFolder folder("uses");
    const std::string file = folder.path() + "/image";
    std::FILE* made = std::fopen(file.c_str(), "w");
    ASSERT_NE(made, nullptr);
    std::fclose(made);
    static const int loader = 0;
    // Shares &loader with `load`, so the two alone give no finding although one writes what the
    // other reads.
    NamedFileUse save = usedAs(file, NamedFileRole::Output, "A.fnameWrite", &loader);
    const NamedFileUse load = usedAs(file, NamedFileRole::Input, "A.fname", &loader);
    EXPECT_EQ(zv::findFileNamedTwice(), "");
    {
        // Has no pair, so it clashes with both earlier uses; the one with the input must be
        // reported.
        const NamedFileUse other = usedAs(file, NamedFileRole::Output, "B.fnameWrite");
        // Not A's save over B's, found first in the list.
        EXPECT_EQ(zv::findFileNamedTwice(), "B.fnameWrite writes '" + file + "', the file that A.fname reads as '" +
                                                file + "': the run does not start and writes nothing");
    }
    EXPECT_EQ(zv::findFileNamedTwice(), "");
    NamedFileUse moved = std::move(save);
    EXPECT_FALSE(save.listed());
    EXPECT_TRUE(moved.listed());
    // Outside the loader's pair, so it clashes with the output now held by `moved`.
    const NamedFileUse reader = usedAs(file, NamedFileRole::Input, "C.in_file");
    EXPECT_NE(zv::findFileNamedTwice(), "");
    // Assigning an empty handle drops the output, which leaves two inputs, and those may share a
    // file.
    moved = NamedFileUse();
    EXPECT_EQ(zv::findFileNamedTwice(), "");
}

} // namespace
