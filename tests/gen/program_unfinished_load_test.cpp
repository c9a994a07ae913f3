// The real program's board flash whose load did not end whole, whatever
// ended it: memory that runs out part way (an address-space limit swept
// across the window where the load fails), one end signal while the image
// comes from a FIFO or pipe whose writer stalls, an image longer than the
// flash. Every file there keeps every byte: the image the flash was
// loading, and any other file the save names; only a new file is written.
#include "program_runner.h"
#include "tests/components/flash/image_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace unfinished_load {

using flashimages::Bytes;

const std::string k_unfinished_program = VELMORA_PROGRAM;
const size_t k_board_flash = 64u << 20;
const int k_unfinished_limit_ms = 180000; // for one wait on a busy machine
const std::vector<std::string> k_no_display = {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER="};
const std::string k_board_loader = "INFO: IoT_Velmora.board.flashloader0: FlashLoader: ";

size_t occurrences(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// The lines of `out` that a failure shows: the loader's and the errors.
std::string loader_lines(const std::string& out)
{
    std::string lines;
    for (size_t at = 0; at < out.size();) {
        const size_t end = std::min(out.find('\n', at), out.size());
        const std::string line = out.substr(at, end - at);
        if (line.find("FlashLoader") != std::string::npos || line.find("ERROR") != std::string::npos)
            lines += line + "\n";
        at = end + 1;
    }
    return lines;
}

// The refusal of a save, said once, as the run's error: nothing was
// written, so no warning of a write that failed comes with it.
std::string refused_save(const std::string& file, const std::string& reason)
{
    const std::string loader = "IoT_Velmora.board.flashloader0: FlashLoader: ";
    return "ERROR: " + loader + "Couldn't write file '" + file + "': " + reason + "\n";
}

// Under an address-space limit the board flash's storage runs out part way
// through the load of its 64 MiB image, which it saves back over itself.
// The lowest limit at which the load ends whole is found by bisection (the
// program's own needs decide it); at each limit of the 100 MiB below it,
// where the load fails part way, the run either loads whole and saves the
// same image back, or fails and keeps the file as it was, saying so once.
TEST(ProgramUnfinishedLoad, AnAddressSpaceLimitThatEndsTheLoadKeepsTheImage)
{
    flashimages::Folder folder;
    const Bytes image = flashimages::pattern(k_board_flash, 11);
    const std::string img = folder / "img";
    struct outcome {
        bool loaded = false;
        bool refused = false;
    };
    std::string failures;
    const auto run_at = [&](size_t mib) {
        folder.plain("img", image);
        programtest::program_run run("/usr/bin/env",
                                     {"prlimit", "--as=" + std::to_string(mib << 20), k_unfinished_program, "-C",
                                      "board.flashloader0.fname=" + img, "-C",
                                      "board.flashloader0.fnameWrite=" + img, "--simlimit", "0.001"},
                                     k_no_display);
        const programtest::program_result r = run.finish(k_unfinished_limit_ms);
        outcome o;
        o.loaded = r.out.find(k_board_loader + "Loaded 64 MB from file '" + img + "'") != std::string::npos;
        o.refused = r.out.find(refused_save(img, "its load failed (it ended before the whole image was read), so "
                                                 "the image is kept as it was")) != std::string::npos;
        const std::string at = "at " + std::to_string(mib) + " MiB: ";
        if (folder.gunzip("img") != image)
            failures += at + "the image changed (" + std::to_string(folder.raw("img").size()) + " bytes)\n" +
                        loader_lines(r.out);
        if (occurrences(r.out, "Couldn't write file") > 1)
            failures += at + "the refusal is said more than once\n" + loader_lines(r.out);
        if (o.refused && occurrences(r.out, "Error while writing") != 0)
            failures += at + "a refused save is told as a write that failed\n" + loader_lines(r.out);
        if (o.refused && r.exit_code != 1)
            failures += at + "a refused save, exit code " + std::to_string(r.exit_code) + "\n";
        return o;
    };
    size_t low = 64; // less than the flash's own storage: never loads
    size_t high = 1024;
    ASSERT_FALSE(run_at(low).loaded);
    ASSERT_TRUE(run_at(high).loaded) << "no run loads its image at " << high << " MiB";
    while (high - low > 4) {
        const size_t middle = (low + high) / 2;
        (run_at(middle).loaded ? high : low) = middle;
    }
    RecordProperty("lowest_loading_address_space_mib", int(high));
    // The storage grows with the load: its 64 MiB and more below the
    // lowest limit that loads, the load fails part way.
    int refusals = 0;
    for (size_t below = 4; below <= 100 && below < high; below += 8)
        refusals += run_at(high - below).refused ? 1 : 0;
    EXPECT_EQ(failures, "");
    EXPECT_GT(refusals, 0) << "no limit below " << high << " MiB failed the load part way";
}

// The FIFO's or pipe's writer has written a part of the image and then
// writes nothing more; one end signal ends the run. The flash holds that
// part and the fill: it replaces no file that exists (the refusal says
// why, the run fails), and is written to a new one. A second signal ends
// the run at once, and the file stays as it was too.
TEST(ProgramUnfinishedLoad, AnImageCutByOneSignalReplacesNoFile)
{
    flashimages::Folder folder;
    const std::string fifo = folder / "image.fifo";
    const std::string saved = folder / "saved.gz";
    const Bytes part = flashimages::pattern(200 << 10, 12);
    folder.gzip("old.gz", flashimages::pattern(1 << 20, 13));
    const Bytes old_image = folder.raw("old.gz");
    const std::string cut = "Operation canceled (the run is ending, and the input has given nothing more to read)";
    struct row {
        const char* what;
        bool pipe; // else a FIFO
        bool existing;
        int signal;
        bool twice;
        int exit_code; // for one signal
    } rows[] = {
        {"a FIFO, an existing file, SIGINT", false, true, SIGINT, false, 1},
        {"a pipe, an existing file, SIGINT", true, true, SIGINT, false, 1},
        {"a FIFO, an existing file, SIGTERM", false, true, SIGTERM, false, 128 + SIGTERM},
        {"a FIFO, an existing file, SIGHUP", false, true, SIGHUP, false, 128 + SIGHUP},
        {"a FIFO, an existing file, SIGINT twice", false, true, SIGINT, true, 0},
        {"a FIFO, a new file, SIGINT", false, false, SIGINT, false, 0},
    };
    for (const row& c : rows) {
        SCOPED_TRACE(c.what);
        ::unlink(saved.c_str());
        if (c.existing)
            folder.plain("saved.gz", old_image);
        std::string name = fifo;
        int writer = -1;
        int inherited = -1;
        if (c.pipe) {
            int ends[2];
            ASSERT_EQ(0, ::pipe2(ends, O_CLOEXEC));
            writer = ends[1];
            inherited = ends[0];
            ASSERT_EQ(0, ::fcntl(writer, F_SETFL, O_NONBLOCK));
            ASSERT_EQ(0, ::fcntl(inherited, F_SETFD, 0));
            name = "/dev/fd/" + std::to_string(inherited);
        } else {
            ASSERT_EQ(0, ::mkfifo(fifo.c_str(), 0600));
        }
        programtest::program_run run("/usr/bin/env",
                                     {k_unfinished_program, "-C", "board.flashloader0.fname=" + name, "-C",
                                      "board.flashloader0.fnameWrite=" + saved, "--simlimit", "0.001"},
                                     k_no_display);
        if (inherited >= 0)
            ::close(inherited);
        if (writer < 0) {
            ASSERT_TRUE(run.wait_until(
                [&] { return (writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)) >= 0; },
                k_unfinished_limit_ms));
        }
        // The part, in writes the pipe takes; then nothing, the writer
        // held open.
        for (size_t done = 0; done < part.size();) {
            const ssize_t n = ::write(writer, part.data() + done, part.size() - done);
            if (n > 0)
                done += size_t(n);
            else
                ASSERT_TRUE(n < 0 && errno == EAGAIN) << "the program stopped reading";
            int waiting = -1;
            ASSERT_TRUE(run.wait_until([&] { return ::ioctl(writer, FIONREAD, &waiting) == 0 && waiting == 0; },
                                       k_unfinished_limit_ms));
        }
        run.send_signal(c.signal);
        if (c.twice) {
            EXPECT_TRUE(run.wait_for_error_output(" received: ", k_unfinished_limit_ms));
            run.send_signal(c.signal);
        }
        const programtest::program_result r = run.finish(k_unfinished_limit_ms);
        ::close(writer);
        ::unlink(fifo.c_str());
        if (c.twice) {
            // Ended at once, or by the first signal's end when the second
            // came after the save: either way nothing was replaced.
            EXPECT_TRUE(r.signal == c.signal || r.exit_code == 1) << r.signal << " " << r.exit_code;
            EXPECT_EQ(r.out.find("Saved"), std::string::npos) << r.out;
            EXPECT_TRUE(folder.raw("saved.gz") == old_image) << "the file changed";
            continue;
        }
        EXPECT_EQ(r.signal, 0);
        EXPECT_EQ(r.exit_code, c.exit_code) << r.err;
        EXPECT_NE(r.out.find(k_board_loader + "The run is ending: file '" + name +
                             "' was read up to what its writer had written\n"),
                  std::string::npos)
            << r.out;
        // That line is the load's one account: no "Loaded" says it ended.
        EXPECT_EQ(occurrences(r.out, "FlashLoader: Loaded"), 0u) << r.out;
        if (c.existing) {
            EXPECT_NE(r.out.find(refused_save(saved, "the load of '" + name + "' failed (" + cut +
                                                         "), so the flash holds no whole image and the file is "
                                                         "kept as it was")),
                      std::string::npos)
                << r.out;
            EXPECT_EQ(occurrences(r.out, "Couldn't write file"), 1u) << r.out;
            EXPECT_EQ(occurrences(r.out, "Error while writing"), 0u) << r.out;
            EXPECT_TRUE(folder.raw("saved.gz") == old_image) << "the file changed";
        } else {
            EXPECT_NE(r.out.find(k_board_loader + "Saved 64MB to file '" + saved + "'"), std::string::npos) << r.out;
            const Bytes written = folder.gunzip("saved.gz");
            EXPECT_EQ(written.size(), k_board_flash);
            EXPECT_TRUE(written.size() >= part.size() && std::equal(part.begin(), part.end(), written.begin()));
        }
    }
}

// An image longer than the flash, plain or gzip: saved back over itself,
// the save is refused and the image keeps its tail. The flash holds a
// whole image all the same, so it may replace another file.
TEST(ProgramUnfinishedLoad, ALongerImageSavedBackKeepsItsTail)
{
    flashimages::Folder folder;
    const Bytes longer = flashimages::pattern(k_board_flash + (3u << 20), 14);
    const std::string other = folder / "other.gz";
    struct row {
        const char* what;
        bool gzip;
        bool back; // else over another file
    } rows[] = {
        {"plain, saved back", false, true},
        {"gzip, saved back", true, true},
        {"plain, saved over another file", false, false},
    };
    for (const row& c : rows) {
        SCOPED_TRACE(c.what);
        const std::string img = c.gzip ? folder.gzip("img", longer) : folder.plain("img", longer);
        const Bytes file = folder.raw("img");
        folder.gzip("other.gz", flashimages::pattern(1 << 20, 15));
        const std::string save = c.back ? img : other;
        const programtest::program_result r = programtest::run_program(
            k_unfinished_program,
            {"-C", "board.flashloader0.fname=" + img, "-C", "board.flashloader0.fnameWrite=" + save, "--simlimit",
             "0.001"},
            k_no_display);
        EXPECT_NE(r.out.find("WARNING: IoT_Velmora.board.flashloader0: FlashLoader: File '" + img +
                             "' is larger than the flash (67108864 bytes); the rest was not loaded\n"),
                  std::string::npos)
            << r.out;
        EXPECT_TRUE(folder.raw("img") == file) << "the image changed";
        if (c.back) {
            EXPECT_EQ(r.exit_code, 1) << r.err;
            EXPECT_NE(r.out.find(refused_save(img, "its load failed (it is larger than the flash; the rest was not "
                                                   "loaded), so the image is kept as it was")),
                      std::string::npos)
                << r.out;
            EXPECT_EQ(occurrences(r.out, "Couldn't write file"), 1u) << r.out;
        } else {
            EXPECT_EQ(r.exit_code, 0) << r.err;
            EXPECT_TRUE(folder.gunzip("other.gz") == Bytes(longer.begin(), longer.begin() + long(k_board_flash)))
                << "not the flash's whole image";
        }
    }
}

} // namespace unfinished_load
