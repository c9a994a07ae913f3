// The region file: what a file gives each component, and the one message
// a bad file gives (file and line), after which nothing is configured.

#include "firewall_rig.h"

#include "host/library_loader.h"

#include <gtest/gtest.h>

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
    const char* text;
    const char* lineAndWhat; // after the path
};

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
        {"empty file", "", ":1: unable to read file: Error: "},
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

// A folder opens as a stream would open it, but is no file to read: it is
// refused as an unreadable file is, not read as an empty document.
TEST(RegionFile, AFolderIsAnUnreadableFile)
{
    char pattern[] = "/tmp/velmora_fw_folder_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string folder = pattern;
    const Outcome out = readFor(folder, 1, 0);
    ::rmdir(folder.c_str());
    EXPECT_TRUE(out.entries.empty());
    ASSERT_EQ(out.messages.size(), 1u);
    EXPECT_EQ(out.messages[0].severity, ke::Component::Warning);
    EXPECT_EQ(out.messages[0].text.rfind(folder + ": unable to read file", 0), 0u) << out.messages[0].text;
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
