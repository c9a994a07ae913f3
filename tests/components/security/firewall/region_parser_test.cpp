// The region file: what a file gives each component, and the one message
// a bad file gives (file and line), after which nothing is configured.

#include "firewall_rig.h"

#include "host/library_loader.h"
#include "host/run_ending.h"
#include "tests/host/address_space_limit.h"
#include "tests/host/bounded_child.h"
#include "tests/host/other_user.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using fwtest::Message;
using fwtest::TempFile;
using RegionParser_ns::RegionParserBase;

struct Outcome {
    std::vector<Message> messages;
    std::vector<FirewallRegionEntry> entries;
};

Outcome readFor(const std::string& path, uint8_t fc, uint32_t numRgn)
{
    Outcome out;
    RegionParserBase parser;
    parser.setErrorSink([&](const std::string& text, int severity) { out.messages.push_back({text, severity}); });
    out.entries = parser.readRegions(path, fc, numRgn);
    return out;
}

Outcome readText(const std::string& text, uint8_t fc, uint32_t numRgn, std::string* path = nullptr)
{
    TempFile file(text);
    if (path != nullptr)
        *path = file.path;
    return readFor(file.path, fc, numRgn);
}

const char* const twoRegions = R"({
  "FirewallComponents": [
    {
      "ComponentID": 1,
      "Regions": [
        {"base_address": 268435456, "size": 12, "MULnPO2": false},
        {"base_address": 4096, "size": 268, "MULnPO2": true, "comment": "ignored"}
      ]
    }
  ],
  "Other": 1
}
)";

TEST(RegionFile, TakesTheElementWithNumRgnPlusOneRegions)
{
    const Outcome out = readText(twoRegions, 1, 1);
    EXPECT_TRUE(out.messages.empty());
    ASSERT_EQ(out.entries.size(), 2u);
    EXPECT_EQ(out.entries[0].baseAddress, 0x10000000u);
    EXPECT_EQ(out.entries[0].size, 12u);
    EXPECT_FALSE(out.entries[0].MULnPO2);
    EXPECT_EQ(out.entries[1].baseAddress, 0x1000u);
    EXPECT_EQ(out.entries[1].size, 12u); // 268 keeps its low 8 bits
    EXPECT_TRUE(out.entries[1].MULnPO2);
}

TEST(RegionFile, SkipsAnElementWithAnotherCountWithAWarning)
{
    for (uint32_t numRgn : {0u, 2u}) {
        std::string path;
        const Outcome out = readText(twoRegions, 1, numRgn, &path);
        EXPECT_TRUE(out.entries.empty());
        ASSERT_EQ(out.messages.size(), 1u);
        EXPECT_EQ(out.messages[0].severity, ke::Component::Warning);
        EXPECT_EQ(out.messages[0].text, path + ":3: the element for component 1 holds 2 regions, not NUM_RGN + 1 = " +
                                            std::to_string(numRgn + 1) + "; it is skipped\n");
    }
}

TEST(RegionFile, ComparesTheComponentIdWhole)
{
    const Outcome out = readText(R"({"FirewallComponents": [{"ComponentID": 257, "Regions": [{"base_address": 0,
        "size": 12, "MULnPO2": false}]}]})",
                                 1, 0);
    EXPECT_TRUE(out.entries.empty());
    EXPECT_TRUE(out.messages.empty());
}

TEST(RegionFile, OfTwoElementsForOneComponentTheFirstCounts)
{
    const Outcome out = readText(R"({"FirewallComponents": [
        {"ComponentID": 2, "Regions": [{"base_address": 4096, "size": 12, "MULnPO2": false}]},
        {"ComponentID": 2, "Regions": [{"base_address": 8192, "size": 13, "MULnPO2": true}]}]})",
                                 2, 0);
    ASSERT_EQ(out.entries.size(), 1u);
    EXPECT_EQ(out.entries[0].baseAddress, 4096u);
}

struct Refused {
    const char* name;
    std::string text;
    std::string lineAndWhat; // after the path
};

// One region for FC 1 whose size is written as `size`.
std::string regionOfSize(const std::string& size)
{
    return "{\"FirewallComponents\": [{\"ComponentID\": 1, \"Regions\": [\n"
           "  {\"base_address\": 0, \"size\": " +
           size + ", \"MULnPO2\": false}]}]}\n";
}

TEST(RegionFile, ABadFileGivesOneErrorNamingItsLineAndConfiguresNothing)
{
    const Refused cases[] = {
        {"above 32 bits",
         "{\n"
         "  \"FirewallComponents\": [\n"
         "    {\n"
         "      \"ComponentID\": 1,\n"
         "      \"Regions\": [\n"
         "        {\"base_address\": 0, \"size\": 12, \"MULnPO2\": false},\n"
         "        {\n"
         "          \"size\": 12,\n"
         "          \"base_address\": 4294967296,\n"
         "          \"MULnPO2\": false\n"
         "        }\n"
         "      ]\n"
         "    }\n"
         "  ]\n"
         "}\n",
         ":9: Ill-formatted input file: FirewallComponents[0].Regions[1].base_address 4294967296 is above "
         "0xFFFFFFFF\n"},
        {"missing comma",
         "{\n"
         "  \"FirewallComponents\": [\n"
         "    {\n"
         "      \"ComponentID\": 1,\n"
         "      \"Regions\": [\n"
         "        {\"base_address\": 0, \"size\": 12, \"MULnPO2\": false},\n"
         "        {\"base_address\": 4096 \"size\": 12, \"MULnPO2\": false}\n"
         "      ]\n"
         "    }\n"
         "  ]\n"
         "}\n",
         ":7: unable to read file: Error: "},
        {"MULnPO2 as a number",
         "{\"FirewallComponents\": [{\"ComponentID\": 1, \"Regions\": [\n"
         "  {\"base_address\": 0, \"size\": 12, \"MULnPO2\": 1},\n"
         "  {\"base_address\": 0, \"size\": 12, \"MULnPO2\": false}]}]}\n",
         ":2: Ill-formatted input file: FirewallComponents[0].Regions[0].MULnPO2 is not true or false\n"},
        {"negative", "{\"FirewallComponents\": [\n{\"ComponentID\": -1, \"Regions\": []}]}",
         ":2: Ill-formatted input file: FirewallComponents[0].ComponentID is negative\n"},
        {"missing member", "{\"FirewallComponents\": [\n{\"ComponentID\": 1}]}",
         ":2: Ill-formatted input file: FirewallComponents[0].Regions is missing\n"},
        {"no components", "{\n\"Components\": []}\n",
         ":1: Ill-formatted input file: member \"FirewallComponents\" is missing\n"},
        {"not an array", "{\n\n\"FirewallComponents\": 3}",
         ":3: Ill-formatted input file: \"FirewallComponents\" is not an array\n"},
        // The cause, and one count of lines from 1, with the column.
        {"empty file", "", ": unable to read file: the file is empty\n"},
        {"only a byte-order mark", "\xEF\xBB\xBF", ": unable to read file: the file is empty\n"},
        {"a syntax error", "{\n  \"FirewallComponents\": tru}",
         ":2: unable to read file: Error: Invalid value at column 28\n"},
        {"a comment first", "// regions\n{\"FirewallComponents\": []}",
         ":1: unable to read file: '//' at column 1 starts a comment, which JSON does not allow\n"},
        {"a mark and a comment", "\xEF\xBB\xBF// regions\n{\"FirewallComponents\": []}",
         ":1: unable to read file: '//' at column 1 starts a comment, which JSON does not allow\n"},
        {"a comment inside", "{\n  \"FirewallComponents\": [ /* none */ ]}",
         ":2: unable to read file: '/*' at column 27 starts a comment, which JSON does not allow\n"},
        // Past 64 bits the document keeps the range's end: the text is shown.
        {"a size of 401 digits", regionOfSize("1" + std::string(400, '0')),
         ":2: Ill-formatted input file: FirewallComponents[0].Regions[0].size 1" + std::string(400, '0') +
             " is above 0xFFFFFFFF\n"},
        {"a size in hexadecimal", regionOfSize("0x100000000"),
         ":2: Ill-formatted input file: FirewallComponents[0].Regions[0].size 0x100000000 is above 0xFFFFFFFF\n"},
    };
    for (const Refused& c : cases) {
        std::string path;
        // A refused file configures no component, not even one it describes well.
        const Outcome out = readText(c.text, 1, 1, &path);
        EXPECT_TRUE(out.entries.empty()) << c.name;
        ASSERT_EQ(out.messages.size(), 1u) << c.name;
        EXPECT_EQ(out.messages[0].severity, ke::Component::Error) << c.name;
        const std::string expected = path + c.lineAndWhat;
        EXPECT_EQ(out.messages[0].text.substr(0, expected.size()), expected) << c.name;
        EXPECT_EQ(out.messages[0].text.back(), '\n');
        EXPECT_EQ(std::count(out.messages[0].text.begin(), out.messages[0].text.end(), '\n'), 1) << c.name;
    }
}

// A key is a key whatever it holds: one that looks like the path of a
// component ("FirewallComponents/0"), or reads as "FirewallComponents" only
// when its escapes are dropped, moves no message to its own line and puts
// no number of its own into one; a key written with escapes is the member
// it reads as.
TEST(RegionFile, AKeyThatLooksLikeAPathMovesNoMessage)
{
    const std::string skippedOnLine2 =
        ":2: the element for component 1 holds 0 regions, not NUM_RGN + 1 = 1; it is skipped\n";
    const struct {
        const char* name;
        std::string text;
        int severity;
        std::string lineAndWhat; // after the path
    } cases[] = {
        {"a component's path as a later key",
         "{\"FirewallComponents\": [\n"
         "  {\"ComponentID\": 1, \"Regions\": []}],\n"
         " \"FirewallComponents/0\": 1}\n",
         ke::Component::Warning, skippedOnLine2},
        {"an escaped quote in a later key",
         "{\"FirewallComponents\": [\n"
         "  {\"ComponentID\": 1, \"Regions\": []}],\n"
         " \"Firewall\\\"Components\": [\n"
         "  2]}\n",
         ke::Component::Warning, skippedOnLine2},
        {"a member's path as a later key",
         "{\"FirewallComponents\": [\n"
         "  {\"ComponentID\": -1, \"Regions\": []}],\n"
         " \"FirewallComponents/0/ComponentID\": 5}\n",
         ke::Component::Error, ":2: Ill-formatted input file: FirewallComponents[0].ComponentID is negative\n"},
        {"a number of its own under a member's path",
         "{\"FirewallComponents\": [\n"
         "  {\"ComponentID\": 4294967296, \"Regions\": []}],\n"
         " \"FirewallComponents/0/ComponentID\": 7}\n",
         ke::Component::Error,
         ":2: Ill-formatted input file: FirewallComponents[0].ComponentID 4294967296 is above 0xFFFFFFFF\n"},
        {"a key written with escapes",
         "{\"FirewallComponents\": [{\"ComponentID\": 1, \"Regi\\u006fns\": [\n"
         "  {\"base_address\": 0, \"size\": 12, \"MULnPO2\": false},\n"
         "  {\"b\\u0061se_address\": 4294967296, \"size\": 12, \"MULnPO2\": false}]}]}\n",
         ke::Component::Error,
         ":3: Ill-formatted input file: FirewallComponents[0].Regions[1].base_address 4294967296 is above "
         "0xFFFFFFFF\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path;
        const Outcome out = readText(c.text, 1, 0, &path);
        EXPECT_TRUE(out.entries.empty());
        ASSERT_EQ(out.messages.size(), 1u);
        EXPECT_EQ(out.messages[0].severity, c.severity);
        EXPECT_EQ(out.messages[0].text, path + c.lineAndWhat);
    }
}

// As some editors save a file: the mark is read as nothing.
TEST(RegionFile, AByteOrderMarkAtTheStartIsReadAsNothing)
{
    const Outcome out = readText(std::string("\xEF\xBB\xBF") + twoRegions, 1, 1);
    EXPECT_TRUE(out.messages.empty());
    EXPECT_EQ(out.entries.size(), 2u);
}

// A name that opens but gives no text: a folder says why, and a link to
// /dev/zero (under a memory cap, in a bounded child) stops at the bound
// instead of taking the machine's memory. Neither is looked for beside
// the executable: the file was there.
TEST(RegionFile, AFileThatCannotBeReadWholeSaysWhy)
{
    const hosttest::ScratchFolder scratch("velmora_fw_unread");
    ASSERT_FALSE(scratch.path().empty());
    const std::string& folder = scratch.path();
    const Outcome out = readFor(folder, 1, 0);
    EXPECT_TRUE(out.entries.empty());
    ASSERT_EQ(out.messages.size(), 1u);
    EXPECT_EQ(out.messages[0].severity, ke::Component::Error);
    EXPECT_EQ(out.messages[0].text, folder + ": unable to read file: Is a directory\n");

    const std::string link = scratch / "Velmora_FW.json";
    ASSERT_EQ(::symlink("/dev/zero", link.c_str()), 0);
    const int code = hosttest::exitCodeOfABoundedChild(
        [&link] {
            if (!hosttest::limitAddressSpace(256u << 20))
                ::_exit(10);
            const Outcome zero = readFor(link, 1, 0);
            ::_exit(zero.messages.size() == 1 && zero.messages[0].severity == ke::Component::Error &&
                            zero.messages[0].text == link + ": unable to read file: larger than 4 MiB, more than "
                                                            "any region file holds\n"
                        ? 0
                        : 11);
        },
        20);
    EXPECT_EQ(code, 0);
}

// A name that is there but cannot be read is no missing file: the error
// gives the system's reason, and nothing is looked for beside the
// executable. Permissions are judged as another user (root reads a file of
// mode 000), in a bounded child.
TEST(RegionFile, ANameThatIsThereButCannotBeReadSaysWhy)
{
    // Where the other user may enter, so that only the file's own mode refuses it.
    const hosttest::ScratchFolder scratch("velmora_fw_there", true);
    ASSERT_FALSE(scratch.path().empty());
    const std::string& folder = scratch.path();
    const TempFile locked(twoRegions, folder + "/locked.json");
    ASSERT_EQ(::chmod(locked.path.c_str(), 0), 0);
    const TempFile plain(twoRegions, folder + "/plain.json");
    const std::string loop = folder + "/loop.json";
    ASSERT_EQ(::symlink("loop.json", loop.c_str()), 0);
    const struct {
        std::string path;
        std::string reason;
        bool asAnotherUser;
    } cases[] = {
        {locked.path, "Permission denied", true},
        {loop, "Too many levels of symbolic links", false},
        {plain.path + "/regions.json", "Not a directory", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const int code = hosttest::exitCodeOfABoundedChild(
            [&c] {
                if (c.asAnotherUser && ::geteuid() == 0 &&
                    (::setgid(hosttest::otherUsersGroup()) != 0 || ::setuid(hosttest::otherUser()) != 0))
                    ::_exit(10);
                const Outcome out = readFor(c.path, 1, 1);
                const bool said = out.messages.size() == 1 && out.messages[0].severity == ke::Component::Error &&
                                  out.messages[0].text == c.path + ": unable to read file: " + c.reason + "\n";
                if (!said)
                    for (const Message& m : out.messages)
                        std::fprintf(stderr, "%s", m.text.c_str());
                ::_exit(said && out.entries.empty() ? 0 : 11);
            },
            20);
        EXPECT_EQ(code, 0);
    }
}

// A FIFO the user's end of the run leaves unread, its writer not there
// yet or silent after a part, is no fault of the file: one message, as
// information, naming the file and why. A file that fails on its own
// while the run ends is still an error. In a bounded child: the end of the
// run is the process's.
TEST(RegionFile, AReadTheEndOfTheRunCutsIsNoError)
{
    const hosttest::ScratchFolder scratch("velmora_fw_cut");
    ASSERT_FALSE(scratch.path().empty());
    const std::string fifo = scratch / "regions.fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const struct {
        const char* what;
        std::string path;
        const char* written; // by a writer that then holds the FIFO open; null for no writer
        int severity;
        std::string reason;
    } cases[] = {
        {"no writer", fifo, nullptr, ke::Component::Info,
         "Operation canceled (the run is ending, and nobody has opened the FIFO to write)"},
        {"a silent writer", fifo, "{\"FirewallComponents\": [", ke::Component::Info,
         "Operation canceled (the run is ending, and the input has given nothing more to read)"},
        {"a silent writer of nothing", fifo, "", ke::Component::Info,
         "Operation canceled (the run is ending, and the input has given nothing more to read)"},
        {"a folder", scratch.path(), nullptr, ke::Component::Error, "Is a directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int code = hosttest::exitCodeOfABoundedChild(
            [&c] {
                int writer = -1;
                if (c.written != nullptr) {
                    // Read and write: the open does not wait for a reader.
                    writer = ::open(c.path.c_str(), O_RDWR | O_CLOEXEC);
                    const size_t size = std::strlen(c.written);
                    if (writer < 0 || ::write(writer, c.written, size) != ssize_t(size))
                        ::_exit(10);
                }
                zv::noteRunEnding();
                const Outcome out = readFor(c.path, 1, 1);
                const bool said = out.messages.size() == 1 && out.messages[0].severity == c.severity &&
                                  out.messages[0].text == c.path + ": unable to read file: " + c.reason + "\n";
                for (const Message& m : out.messages)
                    if (!said)
                        std::fprintf(stderr, "%d %s", m.severity, m.text.c_str());
                ::_exit(said && out.entries.empty() ? 0 : 11);
            },
            60);
        EXPECT_EQ(code, 0);
    }
}

// A file just under the bound, in the shapes that cost the document most
// for their bytes: what the reading holds stays a small multiple of the
// file (a cap of forty times it, in a bounded child; an empty object in an
// array takes some thirty-five times its three bytes), and the file is
// refused with its one error. A member list that fails after a million
// commas keeps one message, not a million. A key is never taken for an
// array's index, however it reads, and keys nested deep are held once each;
// the small files of those shapes are under the same cap. Under a cap it
// cannot meet the read ends the process with one line naming the file,
// exit code 1.
TEST(RegionFile, TheReadingHoldsASmallMultipleOfTheFile)
{
    const std::size_t bound = 4u << 20;
    const auto justUnder = [bound](const std::string& head, const std::string& unit, const std::string& tail) {
        std::string text = head;
        while (text.size() + unit.size() + tail.size() <= bound)
            text += unit;
        text.pop_back(); // the last comma
        return text + tail;
    };
    const std::string failing = justUnder("{", "\"a\":0,", ",}");
    // 500 objects one in another, each under a key of 8,000 bytes.
    std::string deepKeys;
    for (int depth = 0; depth < 500; ++depth)
        deepKeys += "{\"" + std::string(8000, 'k') + "\":";
    deepKeys += "0" + std::string(500, '}');
    const struct {
        const char* name;
        std::string text;
        std::string error; // after the path
    } cases[] = {
        {"numbers", justUnder("[", "0,", "]"), ":1: Ill-formatted input file: the document is not an object\n"},
        {"empty objects", justUnder("{\"FirewallComponents\": [", "{},", "]}"),
         ":1: Ill-formatted input file: FirewallComponents[0].ComponentID is missing\n"},
        {"empty arrays", justUnder("[", "[],", "]"), ":1: Ill-formatted input file: the document is not an object\n"},
        {"empty strings", justUnder("[", "\"\",", "]"),
         ":1: Ill-formatted input file: the document is not an object\n"},
        {"one member again and again", justUnder("{", "\"a\":0,", "}"),
         ":1: Ill-formatted input file: member \"FirewallComponents\" is missing\n"},
        {"a member list failing at its end", failing,
         ":1: unable to read file: Error: Invalid string at column " + std::to_string(failing.size()) + "\n"},
        // Keys are no paths: neither index is an element of any array.
        {"a key with a slash and a number past 64 bits", "{\"FirewallComponents/123456789012345678901\": 1}",
         ":1: Ill-formatted input file: member \"FirewallComponents\" is missing\n"},
        {"a key with a slash and a big number", "{\"FirewallComponents/300000000\": 1}",
         ":1: Ill-formatted input file: member \"FirewallComponents\" is missing\n"},
        {"a big number as a member's key", "{\"FirewallComponents\": {\"300000000\": 1}}",
         ":1: Ill-formatted input file: \"FirewallComponents\" is not an array\n"},
        {"long keys nested as deep as the reader goes", deepKeys,
         ":1: Ill-formatted input file: member \"FirewallComponents\" is missing\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_LE(c.text.size(), bound);
        const TempFile file(c.text);
        const int code = hosttest::exitCodeOfABoundedChild(
            [&c, &file, bound] {
                if (!hosttest::limitAddressSpace(40 * bound))
                    ::_exit(10);
                const Outcome out = readFor(file.path, 1, 0);
                const bool said = out.messages.size() == 1 && out.messages[0].text == file.path + c.error;
                if (!said)
                    for (const Message& m : out.messages)
                        std::fprintf(stderr, "%s", m.text.c_str());
                ::_exit(said ? 0 : 11);
            },
            60);
        EXPECT_EQ(code, 0);
    }
    const TempFile big(cases[1].text);
    EXPECT_EXIT(
        {
            if (!hosttest::limitAddressSpace(bound))
                std::exit(10);
            readFor(big.path, 1, 0);
            std::exit(0);
        },
        testing::ExitedWithCode(1), testing::Eq("ERROR: out of memory reading the region file '" + big.path + "'\n"));
}

TEST(RegionFile, AnUnreadableFileGivesOneWarningNamingBothPaths)
{
    std::string folder;
    ASSERT_EQ(zv::getExecutableDirectory(folder), 0u);
    const Outcome out = readFor("velmora_no_such_regions.json", 1, 0);
    EXPECT_TRUE(out.entries.empty());
    ASSERT_EQ(out.messages.size(), 1u);
    EXPECT_EQ(out.messages[0].severity, ke::Component::Warning);
    EXPECT_EQ(out.messages[0].text, "velmora_no_such_regions.json: unable to read file, nor " + folder +
                                        "velmora_no_such_regions.json; no component takes regions from it\n");
}

TEST(RegionFile, ARelativeNameIsFoundBesideTheExecutable)
{
    std::string folder;
    ASSERT_EQ(zv::getExecutableDirectory(folder), 0u);
    const std::string name = "velmora_fw_beside_" + std::to_string(::getpid()) + ".json";
    TempFile file(twoRegions, folder + name);
    char cwd[4096];
    ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(::chdir("/"), 0);
    RegionParserBase parser;
    const std::vector<FirewallRegionEntry> entries = parser.readRegions(name, 1, 1);
    ASSERT_EQ(::chdir(cwd), 0);
    EXPECT_EQ(entries.size(), 2u);
    EXPECT_EQ(parser.openedPath(), folder + name);
}

TEST(RegionFile, IsReadOnceForEveryComponent)
{
    TempFile file(R"({"FirewallComponents": [
        {"ComponentID": 1, "Regions": [{"base_address": 4096, "size": 12, "MULnPO2": false}]},
        {"ComponentID": 2, "Regions": [{"base_address": 8192, "size": 13, "MULnPO2": false}]}]})");
    RegionParserBase parser;
    EXPECT_EQ(parser.readRegions(file.path, 1, 0).at(0).baseAddress, 4096u);
    std::remove(file.path.c_str()); // later components take from what was read
    EXPECT_EQ(parser.readRegions(file.path, 2, 0).at(0).baseAddress, 8192u);
}

} // namespace
