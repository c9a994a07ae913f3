// A FAT16 card image made by the system's own tools (a partition table by
// sfdisk, the file system by mkfs.vfat, files copied in by mtools), moved
// through the card interface and the real card as the board's software
// moves it: multiple-block reads and writes through MCIFIFO. What the card
// reads is the file's bytes; what it writes is where mtools finds it, and
// fsck.vfat finds the file system sound.
#include "tests/gen/board/mci_rig.h"
#include "tests/host/real_tools.h"

#include "gen/board/mmc_card_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using mcitest::MciRig;
typedef IoT_Velmora_NMS::Component__Fenrik_MCI MCI;
typedef std::vector<uint8_t> Bytes;

constexpr uint64_t cardBytes = 8ull << 20;
constexpr uint32_t blockBytes = 512;
constexpr uint32_t partitionStart = 2048; // the first partition's block: 1 MiB in
const std::string partitionAt = "@@1M";   // the same, as mtools takes it after an image's name
constexpr uint32_t runBlocks = 64;        // the most blocks one transfer moves here

uint64_t fnv1a(const Bytes& bytes)
{
    uint64_t hash = 0xcbf29ce484222325ull;
    for (const uint8_t byte : bytes)
        hash = (hash ^ byte) * 0x100000001b3ull;
    return hash;
}

Bytes fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

Bytes noise(size_t size, uint32_t seed)
{
    Bytes bytes(size);
    for (uint8_t& byte : bytes) {
        seed = seed * 1103515245u + 12345u;
        byte = uint8_t(seed >> 16);
    }
    return bytes;
}

Bytes text(const std::string& words) { return Bytes(words.begin(), words.end()); }

// A tool's run, failed with what it said when it does not exit with 0.
bool ran(const std::vector<std::string>& command, const std::string& input = "", const std::string& output = "")
{
    const hosttest::ChildOutput r = hosttest::runRealTool(command, input, output, {"MTOOLS_SKIP_CHECK=1"});
    EXPECT_EQ(r.exitCode, 0) << command[0] << ":\n" << r.out << r.err;
    return r.exitCode == 0;
}

// The files and folders of the images, made in a folder of their own.
class ToolImages {
public:
    // An 8 MiB image: one FAT16 partition from 1 MiB to its end, of
    // 512-byte clusters; `files` (name in the image, bytes) copied in, the
    // folders on their way made first.
    std::string make(const std::string& name, const std::vector<std::pair<std::string, Bytes>>& files)
    {
        const std::string image = folder.make(name, cardBytes);
        const std::string table = host("table.sfdisk", text("start=2048, type=6\n"));
        ran({"sfdisk", "--quiet", image}, table);
        ran({"mkfs.vfat", "-F", "16", "-s", "1", "-n", "VELMORA", "-i", "1234abcd", "--offset",
             std::to_string(partitionStart), image, std::to_string((cardBytes >> 10) - 1024)});
        for (const auto& file : files)
            put(image, file.first, file.second);
        return image;
    }
    // Copies `bytes` to `name` in the image, over a file there.
    void put(const std::string& image, const std::string& name, const Bytes& bytes)
    {
        for (std::string::size_type slash = name.find('/', 1); slash != std::string::npos;
             slash = name.find('/', slash + 1))
            if (hosttest::runRealTool({"mdir", "-b", "-i", image + partitionAt, "::" + name.substr(0, slash)}, "", "",
                                      {"MTOOLS_SKIP_CHECK=1"})
                    .exitCode != 0)
                ran({"mmd", "-i", image + partitionAt, "::" + name.substr(0, slash)});
        ran({"mcopy", "-o", "-i", image + partitionAt, host("put.bin", bytes), "::" + name});
    }
    // The bytes mtools reads as `name` from the image.
    Bytes get(const std::string& image, const std::string& name)
    {
        const std::string out = folder.missing("got.bin");
        ran({"mcopy", "-n", "-i", image + partitionAt, "::" + name, out});
        return fileBytes(out);
    }
    // fsck.vfat -n of the image's partition: exit code 0, no fault found.
    void expectSound(const std::string& image)
    {
        const Bytes whole = fileBytes(image);
        ASSERT_EQ(cardBytes, whole.size());
        const std::string partition =
            host("partition.img", Bytes(whole.begin() + partitionStart * blockBytes, whole.end()));
        ran({"fsck.vfat", "-n", partition});
    }
    std::string host(const std::string& name, const Bytes& bytes)
    {
        const std::string path = folder.missing(name);
        writeFile(path, bytes);
        return path;
    }

    imagefiles::Folder folder;
};

// The card interface and the card over `image`, the card selected; blocks
// moved in runs through CMD23 and CMD18 or CMD25 (the card's default
// type, SDHC, addresses by block).
struct CardOverImage {
    explicit CardOverImage(const std::string& image) : rig(ke::Params(), nullptr, false, image)
    {
        rig.send(0x447); // CMD7: select
        rig.cardControl->messages.clear();
    }

    Bytes read(uint32_t first, uint32_t count)
    {
        Bytes bytes;
        bytes.reserve(size_t(count) * blockBytes);
        rig.send(0x457, count); // CMD23: the block count
        rig.write(MCI::MCIDataLength, count * blockBytes);
        rig.write(MCI::MCIDataCtrl, 0x3); // enabled, from the card
        rig.send(0x452, first);           // CMD18
        for (uint32_t i = 0; i < count * blockBytes / 4; ++i) {
            const uint32_t word = rig.reg(MCI::MCIFIFO);
            for (uint32_t b = 0; b < 4; ++b)
                bytes.push_back(uint8_t(word >> (8 * b)));
        }
        expectTransferEnded("read", first);
        return bytes;
    }
    void write(uint32_t first, const uint8_t* bytes, uint32_t count)
    {
        rig.send(0x457, count); // CMD23
        rig.write(MCI::MCIDataLength, count * blockBytes);
        rig.write(MCI::MCIDataCtrl, 0x1); // enabled, to the card
        rig.send(count == 1 ? 0x458 : 0x459, first); // CMD24 or CMD25
        for (uint32_t i = 0; i < count * blockBytes; i += 4)
            rig.write(MCI::MCIFIFO, uint32_t(bytes[i]) | uint32_t(bytes[i + 1]) << 8 |
                                        uint32_t(bytes[i + 2]) << 16 | uint32_t(bytes[i + 3]) << 24);
        expectTransferEnded("write", first);
    }
    void expectTransferEnded(const char* what, uint32_t first)
    {
        EXPECT_EQ(MCI::StatusDE, rig.reg(MCI::MCIStatus) & MCI::StatusDE) << what << " at block " << first;
        EXPECT_EQ(IoT_Velmora_NMS::mmc::TRANSFER, rig.card->getState()) << what << " at block " << first;
        rig.write(MCI::MCIClear, 0x7FF);
    }
    // Writes the blocks of `image` from block `first` on, in runs: those
    // that differ from `old` (the card's image as it was), or every one
    // without it; answers how many it wrote.
    uint32_t writeBlocks(const Bytes& image, uint32_t first, const Bytes* old)
    {
        const uint32_t blocks = uint32_t(image.size() / blockBytes);
        const auto wanted = [&](uint32_t block) {
            return old == nullptr || !std::equal(image.begin() + block * blockBytes,
                                                 image.begin() + (block + 1) * blockBytes,
                                                 old->begin() + block * blockBytes);
        };
        uint32_t written = 0;
        for (uint32_t block = first; block < blocks && !testing::Test::HasFailure();) {
            if (!wanted(block)) {
                ++block;
                continue;
            }
            uint32_t count = 1;
            while (count < runBlocks && block + count < blocks && wanted(block + count))
                ++count;
            write(block, image.data() + size_t(block) * blockBytes, count);
            written += count;
            block += count;
        }
        return written;
    }

    MciRig rig;
};

const std::vector<std::pair<std::string, Bytes>> k_files = {
    {"/README.TXT", text("A card made by sfdisk, mkfs.vfat and mtools.\n")},
    {"/DATA/NOISE.BIN", noise(300000, 7)},
    {"/DATA/DEEP/ONE.BIN", noise(blockBytes, 8)},
    {"/EMPTY.TXT", {}},
};

// Every block of the card reads as the image holds it: the partition table,
// the file system's boot sector, its FATs, folders and the files' clusters.
TEST(CardImageTools, AnImageTheToolsMadeReadsBlockForBlockEqual)
{
    REQUIRE_REAL_TOOLS("sfdisk", "mkfs.vfat", "fsck.vfat", "mcopy", "mmd", "mdir");
    ToolImages images;
    const std::string image = images.make("card.img", k_files);
    ASSERT_FALSE(testing::Test::HasFailure());
    const Bytes file = fileBytes(image);
    ASSERT_EQ(cardBytes, file.size());
    Bytes read;
    {
        CardOverImage card(image);
        for (uint32_t block = 0; block < cardBytes / blockBytes && !testing::Test::HasFailure(); block += runBlocks) {
            const Bytes run = card.read(block, runBlocks);
            read.insert(read.end(), run.begin(), run.end());
        }
        EXPECT_TRUE(card.rig.cardControl->texts().empty()) << card.rig.cardControl->texts()[0];
    }
    ASSERT_EQ(file.size(), read.size());
    EXPECT_EQ(fnv1a(file), fnv1a(read));
    const auto first = std::mismatch(file.begin(), file.end(), read.begin());
    EXPECT_TRUE(first.first == file.end()) << "block " << (first.first - file.begin()) / blockBytes << " differs";
    // The card's image is the tools' still, and the file system sound.
    EXPECT_EQ(fnv1a(fileBytes(image)), fnv1a(file));
    images.expectSound(image);
}

// The blocks of an image that mtools changed (a file replaced, one
// removed, one added in a new folder), written through the card into the
// image as it was; and every block of a new image's partition written into
// a blank image. Each time the card's image ends equal to the tools' one,
// mtools reads each file back from it, and fsck.vfat finds no fault.
TEST(CardImageTools, FilesWrittenThroughTheCardAreWhereMtoolsFindsThem)
{
    REQUIRE_REAL_TOOLS("sfdisk", "mkfs.vfat", "fsck.vfat", "mcopy", "mmd", "mdir", "mdel", "mtype");
    struct Case {
        const char* what;
        bool intoABlankImage; // else into the image before mtools changed it
    };
    const Case cases[] = {{"the changed blocks into the old image", false},
                          {"the whole partition into a blank image", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ToolImages images;
        const std::string card = images.make("card.img", k_files);
        const std::string wanted = images.folder.missing("wanted.img");
        writeFile(wanted, fileBytes(card));
        const Bytes replaced = noise(70000, 9);
        const Bytes added = text("Written through the card.\n");
        images.put(wanted, "/DATA/NOISE.BIN", replaced);
        ran({"mdel", "-i", wanted + partitionAt, "::/README.TXT"});
        images.put(wanted, "/NEW/ADDED.TXT", added);
        ASSERT_FALSE(testing::Test::HasFailure());
        Bytes before = fileBytes(card);
        if (c.intoABlankImage) {
            // The blank image keeps the partition table; its partition is zeros.
            std::fill(before.begin() + partitionStart * blockBytes, before.end(), uint8_t(0));
            writeFile(card, before);
        }
        const Bytes after = fileBytes(wanted);
        {
            CardOverImage over(card);
            const uint32_t written = c.intoABlankImage ? over.writeBlocks(after, partitionStart, nullptr)
                                                       : over.writeBlocks(after, 0, &before);
            EXPECT_GT(written, 0u);
            EXPECT_TRUE(over.rig.cardControl->texts().empty()) << over.rig.cardControl->texts()[0];
        }
        const Bytes result = fileBytes(card);
        EXPECT_EQ(fnv1a(after), fnv1a(result));
        EXPECT_TRUE(result == after) << "the card's image differs from the one mtools made";
        EXPECT_TRUE(images.get(card, "/DATA/NOISE.BIN") == replaced);
        EXPECT_TRUE(images.get(card, "/NEW/ADDED.TXT") == added);
        EXPECT_TRUE(images.get(card, "/DATA/DEEP/ONE.BIN") == k_files[2].second);
        const hosttest::ChildOutput gone = hosttest::runRealTool({"mtype", "-i", card + partitionAt, "::/README.TXT"},
                                                                 "", "", {"MTOOLS_SKIP_CHECK=1"});
        EXPECT_NE(0, gone.exitCode) << "the removed file is still there: " << gone.out;
        images.expectSound(card);
    }
}

} // namespace
