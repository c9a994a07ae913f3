// Flash images made by the system's gzip(1) and pigz rather than by the
// zlib the loader reads them with: each loads the bytes it holds into the
// flash, and a persistent flash (the image loaded and saved back) leaves a
// file that gzip(1) itself reads back as the same bytes.
#include "components/flash/flash_loader_impl.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/components/flash/image_folder.h"
#include "tests/components/flash/loader_rig.h"
#include "tests/host/real_tools.h"

namespace {

using flashimages::Bytes;
using flashimages::Folder;
using flashrig::FakeFlash;
using flashrig::KiB;
using flashrig::LoaderRig;
using flashrig::Message;

// Half a pattern that compresses well, half noise that does not.
Bytes content(size_t size, uint32_t seed)
{
    Bytes bytes = flashimages::pattern(size, uint8_t(seed));
    for (size_t i = size / 2; i < size; ++i) {
        seed = seed * 1103515245u + 12345u;
        bytes[i] = uint8_t(seed >> 16);
    }
    return bytes;
}

bool ran(const std::vector<std::string>& command, const std::string& output = "")
{
    const hosttest::ChildOutput r = hosttest::runRealTool(command, "", output);
    EXPECT_EQ(r.exitCode, 0) << command[0] << ":\n" << r.out << r.err;
    return r.exitCode == 0;
}

const uint8_t FHCRC = 0x02, FEXTRA = 0x04, FNAME = 0x08, FCOMMENT = 0x10;

// gzip(1)'s stream of `file` (no name, no time stored) under a header of
// its own with an extra field and a header CRC, which gzip(1) cannot write.
Bytes withExtraField(const Folder& folder, const std::string& file)
{
    const std::string plain = folder / "plain.gz";
    ran({"gzip", "-n", "-c", file}, plain);
    const Bytes stream = folder.raw("plain.gz");
    if (stream.size() < 18)
        return stream;
    Bytes header = {0x1f, 0x8b, 8, FEXTRA | FHCRC, 0x78, 0x56, 0x34, 0x12, 0, 3};
    const uint8_t extra[] = {8, 0, 'V', 'y', 4, 0, 0xde, 0xad, 0xbe, 0xef};
    header.insert(header.end(), std::begin(extra), std::end(extra));
    const uLong crc = crc32(0, header.data(), uInt(header.size()));
    header.push_back(uint8_t(crc));
    header.push_back(uint8_t(crc >> 8));
    header.insert(header.end(), stream.begin() + 10, stream.end());
    return header;
}

// Each image loads into a flash of its size and is saved back over itself;
// gzip -t finds the saved file sound and gzip -dc gives the bytes again.
TEST(FlashLoaderGzipTools, ImagesTheToolsMadeLoadAndSaveBackEqual)
{
    REQUIRE_REAL_TOOLS("gzip", "pigz");
    Folder folder;
    const Bytes one = content(96 * KiB, 3), two = content(64 * KiB, 5), three = content(32 * KiB, 7);
    const std::string named = folder.plain("named.bin", one);
    folder.plain("two.bin", two);
    folder.plain("three.bin", three);
    Bytes members = one;
    members.insert(members.end(), two.begin(), two.end());
    members.insert(members.end(), three.begin(), three.end());
    struct Case {
        const char* what;
        std::function<void(const std::string& image)> make;
        Bytes bytes;   // what the image holds
        uint8_t flags; // the header flags the tool must have set
    };
    const Case cases[] = {
        {"gzip -1", [&](const std::string& image) { ran({"gzip", "-1", "-n", "-c", named}, image); }, one, 0},
        {"gzip -9", [&](const std::string& image) { ran({"gzip", "-9", "-n", "-c", named}, image); }, one, 0},
        {"gzip -N: the name and time stored",
         [&](const std::string& image) { ran({"gzip", "-N", "-c", named}, image); }, one, FNAME},
        {"pigz -C: a comment", [&](const std::string& image) {
             ran({"pigz", "-N", "-C", "a flash image, made by pigz", "-c", named}, image);
         }, one, FNAME | FCOMMENT},
        {"an extra field and a header CRC",
         [&](const std::string&) { folder.plain("image.gz", withExtraField(folder, named)); },
         one, FEXTRA | FHCRC},
        {"three members by gzip -c, concatenated",
         [&](const std::string&) {
             ran({"gzip", "-c", named}, folder / "m1.gz");
             ran({"gzip", "-1", "-c", folder / "two.bin"}, folder / "m2.gz");
             ran({"gzip", "-9", "-c", folder / "three.bin"}, folder / "m3.gz");
             Bytes all;
             for (const char* part : {"m1.gz", "m2.gz", "m3.gz"}) {
                 const Bytes member = folder.raw(part);
                 all.insert(all.end(), member.begin(), member.end());
             }
             folder.plain("image.gz", all);
         },
         members, FNAME},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string image = folder / "image.gz";
        c.make(image);
        const Bytes made = folder.raw("image.gz");
        ASSERT_GT(made.size(), 10u);
        EXPECT_EQ(c.flags, made[3]) << "the header's flags";
        ASSERT_TRUE(ran({"gzip", "-t", image})) << "gzip(1) takes the image as it was made";
        {
            FakeFlash flash(uint32_t(c.bytes.size()));
            LoaderRig r(image, image, {&flash});
            r.control.interconnect();
            EXPECT_TRUE(flash.bytes == c.bytes) << "the bytes loaded into the flash";
            std::vector<Message> loaded = r.take();
            ASSERT_EQ(1u, loaded.size());
            EXPECT_EQ(1, loaded[0].severity) << loaded[0].text;
            EXPECT_NE(std::string::npos, loaded[0].text.find(": FlashLoader: Loaded ")) << loaded[0].text;
            r.control.terminate();
            EXPECT_EQ(r.take(), std::vector<Message>{flashrig::info("Saved 0MB to file '" + image + "'")});
        }
        EXPECT_TRUE(ran({"gzip", "-t", image})) << "gzip(1) takes the saved image";
        const std::string back = folder / "back.bin";
        ASSERT_TRUE(ran({"gzip", "-dc", image}, back));
        EXPECT_TRUE(folder.raw("back.bin") == c.bytes) << "gzip(1) reads the saved image as the same bytes";
    }
}

} // namespace
