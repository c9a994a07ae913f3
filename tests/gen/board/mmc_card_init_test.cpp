// The card's init and reset: card type, image, registers and presence.
#include "tests/gen/board/mmc_card_fixture.h"

#include "framework/debug_table.h"
#include "framework/kelvor/debug_table_records.h"
#include "framework/tuvo_types.h"
#include "gen/board/mmc_card_tables.h"
#include "host/mapped_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <unistd.h>

namespace {

using namespace mmctest;
using IoT_Velmora_NMS::MMC_GetFactory;

// Checks what the card reports once init and reset have run on a chosen image and set of
// parameters. A table drives the main test: each row prepares an image in a fresh folder, starts a
// card there and compares its messages, presence, OCR and, where given, CSD. The other tests take
// one aspect each, such as identification, write protection, a second reset, termination or the
// debug tables. Parameters have to be complete before a Card is built, and the image has to be
// there before start, because init opens it.
constexpr uint64_t GiB = 1ull << 30;

// Runs the card's phases with the working folder set to `folder`, so that
// relative image names (the default "mmc.dat" among them) are found there.
class WorkingFolder {
public:
    // An empty previous_ means there is nowhere to return to: it stays empty when getcwd fails and
    // is emptied when chdir fails, and the destructor then leaves the working folder alone. The
    // folder belongs to the whole process, so two of these objects have to be nested, not
    // overlapped.
    explicit WorkingFolder(const std::string& folder)
    {
        char buffer[4096];
        if (::getcwd(buffer, sizeof buffer) != nullptr)
            previous_ = buffer;
        if (::chdir(folder.c_str()) != 0)
            previous_.clear();
    }
    ~WorkingFolder()
    {
        if (!previous_.empty() && ::chdir(previous_.c_str()) != 0)
            previous_.clear();
    }

private:
    std::string previous_;
};

// One row of the table. The messages are those of init and reset together, in order, since the
// test takes them after start. The four CSD words stand with the most significant first.
struct InitCase {
    const char* what;
    const char* file;     // image name in the folder; null: p_mmc_file not given
    uint64_t size;        // 0: no file made
    const char* cardType; // null: the default
    std::vector<Message> messages;
    bool present;
    uint32_t ocr;
    std::vector<uint32_t> csd; // empty: not checked
};

// On an SD row the capacity is (C_SIZE + 1) * 2^(C_SIZE_MULT + 2) * 2048. C_SIZE is the low ten
// bits of csd[1] followed by the top two of csd[2]; C_SIZE_MULT is bits 17 to 15 of csd[2]. For 3
// MiB they are 0x5F * 4 + 3 = 383 and 0, so 384 * 4 * 2048 = 3145728. For 1 GiB they are 4095 and
// 5, so 4096 * 128 * 2048.
std::vector<InitCase> initCases()
{
    // On an SDHC row C_SIZE is the low six bits of csd[1] followed by the top sixteen of csd[2],
    // and 1 GiB gives 0x07FF, which is 2048 units. An SD size that the fields cannot express is
    // moved to one they can: 10,000,000 is cut to whole blocks, 19531 * 512 = 9999872, then raised
    // to 1221 * 8192 = 10002432. Bit 30 of the OCR is the high-capacity bit, and the SD row just
    // above 2 GiB expects it as well.
    return {
        {"default, 1 GiB: SDHC", "img.dat", GiB, nullptr, {}, true, 0x40FFFF80,
         {0x4C78013A, 0x13590000, 0x07FF0000, 0x0A400000}},
        {"SD, 1 GiB: byte addressing", "img.dat", GiB, "SD", {}, true, 0x00FFFF80,
         {0x4C780109, 0x135B03FF, 0xC0028000, 0x0AC00000}},
        {"SD, 2 GiB exactly: C_SIZE 4095, C_SIZE_MULT 6", "img.dat", 2 * GiB, "SD", {}, true, 0x00FFFF80,
         {0x4C780109, 0x135B03FF, 0xC0030000, 0x0AC00000}},
        {"SD, 3 MiB: no warning", "img.dat", 3 << 20, "SD", {}, true, 0x00FFFF80,
         {0x4C780109, 0x135B005F, 0xC0000000, 0x0AC00000}},
        {"SD, 2 GiB + 512: too big", "img.dat", 2 * GiB + 512, "SD",
         {{"board.msd_mmc: Backing store is too big (2 gigabytes) for an SD card;\n", -2},
          {"msd_mmc: Backing store size (2147484160) adjusted to 2147483648!\n", 0},
          {"msd_mmc: Backing store size (2147484160) adjusted to 2147483648!\n", 0}},
         true, 0x40FFFF80, {}},
        {"SD, 10,000,000: adjusted", "img.dat", 10000000, "SD",
         // at init and again at reset
         {{"msd_mmc: Backing store size (9999872) adjusted to 10002432!\n", 0},
          {"msd_mmc: Backing store size (9999872) adjusted to 10002432!\n", 0}},
         true, 0x00FFFF80,
         {0x4C780109, 0x135B0131, 0x00000000, 0x0AC00000}},
        {"card type MMC", "img.dat", GiB, "MMC", {{"board.msd_mmc : card type MMC not recognised", -2}}, true,
         0x00FFFF80, {}},
        {"card type sdhc", "img.dat", GiB, "sdhc", {{"board.msd_mmc : card type sdhc not recognised", -2}}, true,
         0x00FFFF80, {}},
        {"SD, 4096 bytes", "img.dat", 4096, "SD",
         {{"board.msd_mmc: Backing store is 4096 bytes long; we need it to be at least 8192 bytes\n", -2},
          {"msd_mmc: Backing store size (4096) adjusted to 8192!\n", 0},
          {"msd_mmc: Backing store size (4096) adjusted to 8192!\n", 0}},
         true, 0x00FFFF80, {}},
        // The SDHC size field counts 512 KiB units: nothing smaller or above
        // 2 TiB is a card, and a run that goes on sees the nearest size.
        {"SDHC, 1024 bytes", "img.dat", 1024, "SDHC",
         {{"board.msd_mmc: Backing store is 1024 bytes long; we need it to be at least 524288 bytes\n", -2}}, true,
         0x40FFFF80, {0x4C78013A, 0x13590000, 0x00000000, 0x0A400000}},
        {"SDHC, 512 KiB less a block: too small", "img.dat", 512 * 1024 - 512, "SDHC",
         {{"board.msd_mmc: Backing store is 523776 bytes long; we need it to be at least 524288 bytes\n", -2}}, true,
         0x40FFFF80, {0x4C78013A, 0x13590000, 0x00000000, 0x0A400000}},
        {"SDHC, 512 KiB: C_SIZE 0", "img.dat", 512 * 1024, "SDHC", {}, true, 0x40FFFF80,
         {0x4C78013A, 0x13590000, 0x00000000, 0x0A400000}},
        {"SDHC, 2 TiB: C_SIZE 0x3FFFFF", "img.dat", 2048 * GiB, "SDHC", {}, true, 0x40FFFF80,
         {0x4C78013A, 0x1359003F, 0xFFFF0000, 0x0A400000}},
        {"SDHC, 2 TiB + 512: too big", "img.dat", 2048 * GiB + 512, "SDHC",
         {{"board.msd_mmc: Backing store is 2199023256064 bytes long; an SDHC card holds at most 2199023255552 "
           "bytes\n",
           -2}},
         true, 0x40FFFF80, {0x4C78013A, 0x1359003F, 0xFFFF0000, 0x0A400000}},
        {"SDHC, 2 TiB + 512 KiB: too big, not 512 KiB", "img.dat", 2048 * GiB + 512 * 1024, "SDHC",
         {{"board.msd_mmc: Backing store is 2199023779840 bytes long; an SDHC card holds at most 2199023255552 "
           "bytes\n",
           -2}},
         true, 0x40FFFF80, {0x4C78013A, 0x1359003F, 0xFFFF0000, 0x0A400000}},
        {"default image absent: silent", nullptr, 0, nullptr, {}, false, 0x40FFFF80,
         {0x4C78013A, 0x1359003F, 0xFFFF0000, 0x0A400000}},
        {"named image missing", "missing.dat", 0, nullptr,
         {{"board.msd_mmc backing store (missing.dat): no image file connected\n", 1}}, false, 0x40FFFF80, {}},
        {"named image empty", "empty.dat", 0, nullptr,
         {{"board.msd_mmc backing store (empty.dat): CreateFileMapping failed (22)\n", 0}}, false, 0x40FFFF80, {}},
        // Not a file: absent, as a missing one, not a write-protected card.
        {"named image a folder", "folder.d", 0, nullptr,
         {{"board.msd_mmc backing store (folder.d): Couldn't open 'folder.d' (21): Is a directory\n", 0}}, false,
         0x40FFFF80, {}},
        {"named image a FIFO", "image.fifo", 0, nullptr,
         {{"board.msd_mmc backing store (image.fifo): Couldn't open 'image.fifo' (19): No such device\n", 0}}, false,
         0x40FFFF80, {}},
    };
}

// A size adjustment is printed twice, by init and again by reset, while complaints about the card
// type, the size limits or the image itself come once. A row with both kinds therefore lists three
// messages.
TEST(MMCInit, CardTypesImagesAndRegisters)
{
    for (const InitCase& c : initCases()) {
        SCOPED_TRACE(c.what);
        // The order of these locals matters. They are destroyed in reverse, so the card terminates
        // first, then the working folder is restored, and the image folder goes last, when nothing
        // uses it.
        imagefiles::Folder folder;
        WorkingFolder inside(folder.missing(""));
        // A size of 0 makes no file here, so the rows for an empty file, a folder and a FIFO are
        // picked out by name below. For missing.dat nothing is made at all.
        if (c.file != nullptr && c.size != 0)
            folder.make(c.file, c.size);
        if (c.file != nullptr && std::string(c.file) == "empty.dat")
            folder.make(c.file, 0);
        if (c.file != nullptr && std::string(c.file) == "folder.d")
            folder.makeDirectory(c.file);
        if (c.file != nullptr && std::string(c.file) == "image.fifo")
            folder.makeFifo(c.file);
        ke::Params params;
        if (c.file != nullptr)
            params["p_mmc_file"] = c.file;
        if (c.cardType != nullptr)
            params["card_type"] = c.cardType;
        Card card(params);
        card.start();
        // Taking the messages also empties the list, so the check after the refused command below
        // sees only what that command printed.
        EXPECT_EQ(card.takeMessages(), c.messages);
        EXPECT_EQ(card.card->isImagePresent(), c.present);
        EXPECT_EQ(card.card->getOcr(), c.ocr);
        if (!c.csd.empty()) {
            EXPECT_EQ(std::vector<uint32_t>(card.card->getCsd(), card.card->getCsd() + 4), c.csd);
        }
        // Reset drives the presence once; getValue answers the same.
        const ke::Signal::State expected = c.present ? ke::Signal::Set : ke::Signal::Clear;
        // Comparing the whole list, not just its last entry, also shows that init drove nothing.
        EXPECT_EQ(card.presence.driven, std::vector<ke::Signal::State>{expected});
        EXPECT_EQ(card.presence.port.getValue(), expected);
        // Whatever the reason for the absence, even command 0 is refused with an error answer and
        // a message, and no image file object is left behind.
        if (!c.present) {
            EXPECT_EQ(card.host.cmd(0, 0), MMC_RESP_ERROR);
            EXPECT_EQ(card.takeMessages(),
                      (std::vector<Message>{{"board.msd_mmc: attempting to call command when no MMC connected\n", 0}}));
            EXPECT_EQ(card.card->getImageFile(), nullptr);
        }
    }
}

// The peer can ask for the presence with getValue as soon as init is done, but it is told through
// setValue only at reset. A peer that only listens learns nothing in between.
TEST(MMCInit, PresenceIsClearUntilInitOpensTheImage)
{
    imagefiles::Folder folder;
    Card card(imageParams(folder.make("img.dat", 1 << 20)));
    EXPECT_EQ(card.presence.port.getValue(), ke::Signal::Clear);
    card.env.port.init();
    EXPECT_EQ(card.presence.port.getValue(), ke::Signal::Set);
    EXPECT_TRUE(card.presence.driven.empty()) << "driven only at reset";
}

// Exponent 11 stands for 2^11 = 2048-byte read blocks in the CSD. Without sector addressing a
// command's argument is a byte offset, not a block number.
TEST(MMCInit, UnrecognisedTypeGoesOnAsAnSDCard)
{
    imagefiles::Folder folder;
    Card card(imageParams(folder.make("img.dat", 1 << 20), "MMC"));
    card.start();
    EXPECT_EQ(card.card->getCardType(), IoT_Velmora_NMS::mmc::SD);
    EXPECT_EQ(card.card->getReadBlockLengthExponent(), 11u);
    EXPECT_FALSE(card.card->isSectorAddressing());
}

// The CID words are read byte by byte from the top: one byte of manufacturer, two of OEM, six of
// product name, one of revision and four of serial number. In the default card the name is 51 6F
// 72 6D 6D 63, the revision 01 and the serial number CA4D0001.
TEST(MMCInit, DefaultCardIdentification)
{
    imagefiles::Folder folder;
    Card card(imageParams(folder.make("img.dat", 1 << 20)));
    card.start();
    EXPECT_EQ(std::vector<uint32_t>(card.card->getCid(), card.card->getCid() + 4),
              (std::vector<uint32_t>{0x02000051, 0x6F726D6D, 0x6301CA4D, 0x00011B00}));
    // A short product name is padded with zero bytes; parameters keep
    // their low bits.
    ke::Params params = imageParams(folder.missing("img.dat"));
    // Each value is wider than its field, or shorter in the case of the name. 0x1FE keeps FE,
    // 0x12345 keeps 2345 and 0x302 keeps 02, while "Ab" becomes 41 62 and four zero bytes. The
    // serial number fills its 32 bits exactly and straddles the last two words.
    params["p_prodName"] = "Ab";
    params["p_manid"] = "0x1FE";
    params["p_OEMid"] = "0x12345";
    params["p_prodRev"] = "0x302";
    params["p_sernum"] = "0x11223344";
    Card other(params);
    other.start();
    EXPECT_EQ(std::vector<uint32_t>(other.card->getCid(), other.card->getCid() + 4),
              (std::vector<uint32_t>{0xFE234541, 0x62000000, 0x00021122, 0x33441B00}));
}

TEST(MMCInit, ReadOnlyImageIsAWriteProtectedCard)
{
    imagefiles::Folder folder;
    const std::string path = folder.make("ro.dat", 1 << 20, 1 << 20, 0444);
    const std::vector<uint8_t> before = imagefiles::readBytes(path, 0, 512);
    // The checks inside return a number of their own instead of using test assertions, and the
    // number comes back as exitCode. A result of 3, for example, means that the write was answered
    // or a block was offered.
    const hosttest::SmallFileSystemRun run = imagefiles::runWithoutWritePermission([&]() {
        Card card(imageParams(path, "SD"));
        card.start();
        if (card.takeMessages() != std::vector<Message>{{"msd_mmc: write protected card.\n", 1}})
            return 1;
        // Bit 13 of the last CSD word is the permanent write protect bit, so the card interface
        // can see the protection before it tries to write.
        if ((card.card->getCsd()[3] & 0x2000) == 0 || !card.card->isWriteProtected())
            return 2;
        card.host.cmd(7, 0); // select: TRANSFER
        card.host.answerTx = true;
        // The refused write gives no response at all, so the interface learns the reason only from
        // the status it asks for next.
        if (card.host.cmd(24, 0) != MMC_RESP_NONE || !card.host.tx.empty())
            return 3;
        if (card.takeMessages() !=
            std::vector<Message>{{"board.msd_mmc: attempt to write to write-protected card\n", 0}})
            return 4;
        // 0x04000900 is the write protect violation, bit 26, with the ready bit 0x100 and state 4,
        // TRANSFER, shifted left by 9 to 0x800. The refused write has left the state as it was.
        if (card.host.cmd(13, 0) != MMC_RESP_SHORT || card.word0() != 0x04000900)
            return 5;
        return 0;
    });
    // Where the run without write permission cannot be set up, the exit code says nothing about
    // the card, so the test is skipped before looking at it.
    if (!run.skipped.empty())
        GTEST_SKIP() << run.skipped;
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(imagefiles::readBytes(path, 0, 512), before) << "the file is unchanged";
}

// Reporting the presence is the last thing reset does, so that message has to be at the back. The
// addressing message is only searched for, which leaves room for other trace lines around it.
TEST(MMCInit, DiagnosticsTraceInitAndReset)
{
    imagefiles::Folder folder;
    ke::Params params = imageParams(folder.make("img.dat", 1 << 20));
    params["diagnostics"] = "2";
    Card card(params);
    card.start();
    const std::vector<Message> messages = card.takeMessages();
    const Message presence{"board.msd_mmc: reporting card as present\n", 1};
    const Message addressing{"board.msd_mmc: using sector addressing, backing store is 0x100000 bytes\n", 1};
    EXPECT_EQ(messages.back(), presence);
    EXPECT_NE(std::find(messages.begin(), messages.end(), addressing), messages.end());
}

TEST(MMCInit, ResetClearsRcaAndStatusAndRebuildsTheRest)
{
    imagefiles::Folder folder;
    Card card(imageParams(folder.make("img.dat", 1 << 20)));
    card.start();
    // The relative address is the upper half of the argument, so 0x12340000 gives 0x1234. The two
    // assertions below make sure there is something to clear; otherwise the zeros after the reset
    // would prove nothing.
    card.host.cmd(3, 0x12340000);
    card.host.cmd(11, 0); // ILLEGAL_COMMAND pending
    card.host.cmd(23, 5);
    ASSERT_EQ(card.card->getRca(), 0x1234);
    ASSERT_NE(card.card->getStatus(), 0u);
    card.env.port.reset(0);
    EXPECT_EQ(card.card->getRca(), 0);
    EXPECT_EQ(card.card->getStatus(), 0u);
    EXPECT_EQ(card.card->getBlockCount(), 128u);
    EXPECT_EQ(card.card->getBlockLength(), 512u);
    EXPECT_EQ(card.card->getState(), IoT_Velmora_NMS::mmc::IDLE);
    // One entry comes from the reset inside start and one from the reset here.
    EXPECT_EQ(card.presence.driven.size(), 2u);
}

TEST(MMCInit, ExtendedRegisterHoldsTheSectorCount)
{
    // No command sends it; it is rebuilt at each reset.
    imagefiles::Folder folder;
    // This size is a whole number of 512-byte sectors but not of 512 KiB units. The sector count
    // therefore has to come out exact, with its lowest byte at offset 212.
    Card card(imageParams(folder.make("img.dat", 0x12345600)));
    card.start();
    const uint8_t* ext = card.card->getExtCsd();
    EXPECT_EQ(ext[212], 0x2B); // 0x12345600 / 512 = 0x00091A2B
    EXPECT_EQ(ext[213], 0x1A);
    EXPECT_EQ(ext[214], 0x09);
    EXPECT_EQ(ext[215], 0x00);
    for (int i = 0; i < 512; ++i)
        if (i < 212 || i > 215) {
            EXPECT_EQ(ext[i], 0) << i;
        }
}

TEST(MMCInit, TerminateUnmapsAndClosesTheImage)
{
    imagefiles::Folder folder;
    const std::string path = folder.make("img.dat", 1 << 20);
    Card card(imageParams(path));
    card.start();
    // The kernel lists each mapping with the path of its file, so finding the path in the listing
    // means that some part of the image is still mapped.
    auto mentions = [&](const char* listing) {
        std::ifstream maps(listing);
        std::string line;
        while (std::getline(maps, line))
            if (line.find(path) != std::string::npos)
                return true;
        return false;
    };
    // Each descriptor link under /proc names the file it refers to. readlink adds no terminating
    // zero, so the text is built from the returned length. Numbers that are not open give -1 and
    // are passed over.
    auto openDescriptors = [&]() {
        int count = 0;
        for (int fd = 0; fd < 1024; ++fd) {
            char link[64], target[4096];
            std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
            const ssize_t n = ::readlink(link, target, sizeof target - 1);
            if (n > 0 && std::string(target, static_cast<std::size_t>(n)) == path)
                ++count;
        }
        return count;
    };
    EXPECT_TRUE(mentions("/proc/self/maps"));
    // A started card holds two descriptors on the same image, and terminate has to close both.
    EXPECT_EQ(openDescriptors(), 2);
    // Going through the Card's own terminate also sets its flag, so the destructor does not
    // terminate the component a second time.
    card.terminate();
    EXPECT_FALSE(mentions("/proc/self/maps"));
    EXPECT_EQ(openDescriptors(), 0);
    EXPECT_EQ(card.card->getImageFile(), nullptr);
}

TEST(MMCInit, FactoryDescriptionAndDebugRegisters)
{
    ke::ComponentFactory* factory = MMC_GetFactory();
    const ke::InstanceInfo* own = factory->getInstanceInfo(std::string());
    ASSERT_NE(own, nullptr);
    EXPECT_STREQ(own->targetInfo->name, "MMC");
    EXPECT_STREQ(own->targetInfo->description, "Generic Multimedia Card");
    EXPECT_STREQ(own->targetInfo->classification, "SystemIP");
    const char* names[] = {"diagnostics", "p_mmc_file", "p_prodName", "p_prodRev", "p_manid", "p_OEMid",
                           "p_sernum", "p_fast_access", "force_sector_addressing", "card_type",
                           "p_max_block_count"};
    // The loop below relies on this count to stay inside both arrays. The ids run on from
    // 0x10000018 in the order of the names, so card_type at index 9 has 0x10000021, the id looked
    // up by name at the end.
    ASSERT_EQ(own->parameterCount, 11u);
    for (uint32_t i = 0; i < 11; ++i) {
        EXPECT_STREQ(own->parameters[i].name, names[i]);
        EXPECT_EQ(own->parameters[i].id, 0x10000018 + i);
    }
    EXPECT_NE(factory->getInstanceInfo(std::string("timer")), nullptr);
    factory->release();

    // The braces matter: with parentheses this line would declare a function. The card is never
    // started, so the tables must be available before init.
    Card card{ke::Params()};
    ke::DebugTableRecords records;
    card.card->makeDebugTableRecords(records);
    const char* registers[] = {"OCR_REG",  "CID_REG0", "CID_REG1", "CID_REG2",     "CID_REG3",
                               "CSD_REG0", "CSD_REG1", "CSD_REG2", "CSD_REG3",     "RCA_REG",
                               "DSR_REG",  "BLOCKLEN_REG", "STATUS_REG", "BLOCK_COUNT_REG", "ETFR"};
    // The ids do not follow the order of the table: ETFR comes after the card's own registers but
    // has id 1.
    const uint32_t ids[] = {0, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 1};
    ASSERT_EQ(records.registers.size(), 16u);
    for (std::size_t i = 0; i < 15; ++i) {
        EXPECT_STREQ(records.registers[i].name, registers[i]);
        EXPECT_EQ(records.registers[i].registerId, ids[i]);
    }
    // These fourteen are shown straight from the card's memory, through a pointer and without read
    // or write functions. The fields behind them must keep their place while the tables are in
    // use.
    for (std::size_t i = 0; i < 14; ++i) {
        EXPECT_NE(records.registerHooks[i].valuePointer, nullptr) << registers[i];
        EXPECT_FALSE(records.registerHooks[i].readValue) << registers[i];
        EXPECT_FALSE(records.registerHooks[i].writeValue) << registers[i];
    }
    EXPECT_EQ(records.registers[9].bitWidth, 16u);
    EXPECT_EQ(records.registerHooks[1].valuePointer, static_cast<const void*>(card.card->getCid()));
    // The two failures differ: an empty name gives all ones, an unknown one gives 0.
    EXPECT_EQ(card.card->parameterIdFromName("card_type"), 0x10000021u);
    EXPECT_EQ(card.card->parameterIdFromName(""), 0xFFFFFFFFu);
    EXPECT_EQ(card.card->parameterIdFromName("nothing"), 0u);
}

} // namespace
