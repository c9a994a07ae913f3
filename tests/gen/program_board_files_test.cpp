// The board's files as a user names them on the real program's command
// line: the card image and a flash loader's save file, each something else
// than a plain new file.
#include "program_runner.h"
#include "tests/components/flash/image_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace {

using programtest::program_result;
using programtest::run_program;

const std::string k_program = VELMORA_PROGRAM;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A folder is no card image: the card says it cannot open it and runs
// without one, instead of offering a write-protected card.
TEST(ProgramBoardFiles, ACardImageThatIsAFolderIsRefused)
{
    flashimages::Folder folder;
    const program_result r =
        run_program(k_program, {"-C", "board.msd_mmc.p_mmc_file=" + folder.path(), "--simlimit", "0.001"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_TRUE(contains(r.out, "WARNING: board.msd_mmc backing store (" + folder.path() + "): Couldn't open '" +
                                    folder.path() + "' (21)\n"))
        << r.out;
    EXPECT_FALSE(contains(r.out, "write protected card")) << r.out;
}

const std::string k_saver = "se.trustedBootROMloader";

program_result saveTo(const std::string& file)
{
    return run_program(k_program, {"-C", k_saver + ".fnameWrite=" + file, "--simlimit", "0.001"});
}

std::string saved(const std::string& file)
{
    return "INFO: IoT_Velmora." + k_saver + ": FlashLoader: Saved 0MB to file '" + file + "'\n";
}

// The trusted boot flash was never written: its 256 KiB are the fill words.
void expectFillWords(const flashimages::Bytes& image)
{
    ASSERT_EQ(256u * 1024, image.size());
    const uint8_t fill[8] = {0x10, 0x00, 0xff, 0xe7, 0x00, 0xe8, 0x00, 0xe8};
    for (std::size_t i = 0; i < image.size(); ++i)
        ASSERT_EQ(fill[i % 8], image[i]) << i;
}

// A save over a file of mode 0600 keeps the mode; one to a FIFO feeds its
// reader and leaves the FIFO in place.
TEST(ProgramBoardFiles, AFlashSaveKeepsThePermissionsAndFeedsAFifo)
{
    flashimages::Folder folder;
    const std::string own = folder.gzip("own.gz", flashimages::pattern(100));
    ASSERT_EQ(0, ::chmod(own.c_str(), 0600));
    program_result r = saveTo(own);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_TRUE(contains(r.out, saved(own))) << r.out;
    struct stat info {};
    ASSERT_EQ(0, ::stat(own.c_str(), &info));
    EXPECT_EQ(0600u, info.st_mode & 07777);
    expectFillWords(folder.gunzip("own.gz"));

    const std::string fifo = folder / "image.fifo";
    ASSERT_EQ(0, ::mkfifo(fifo.c_str(), 0600));
    flashimages::FifoReader fifoReader(fifo);
    flashimages::Bytes received;
    std::thread reader([&]() { received = fifoReader.readAll(30); });
    r = saveTo(fifo);
    reader.join();
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_TRUE(contains(r.out, saved(fifo))) << r.out;
    ASSERT_EQ(0, ::lstat(fifo.c_str(), &info));
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    folder.plain("received.gz", received);
    expectFillWords(folder.gunzip("received.gz"));
}

} // namespace
