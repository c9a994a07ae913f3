// The board's files as a user names them on the real program's command
// line: the card image and a flash loader's save file, each something else
// than a plain new file.
#include "another_user.h"
#include "program_runner.h"
#include "tests/components/flash/image_folder.h"
#include "tests/host/other_user.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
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
                                    folder.path() + "' (21): Is a directory\n"))
        << r.out;
    EXPECT_FALSE(contains(r.out, "write protected card")) << r.out;
}

// A sticky folder anyone may write, as /tmp is.
void makeSharedFolder(const std::string& path)
{
    ASSERT_EQ(0, ::mkdir(path.c_str(), 0755));
    ASSERT_EQ(0, ::chmod(path.c_str(), 01777));
}

// A card image named through another user's link in a sticky folder
// anyone may write is refused as the name's walk refuses it: code 13 and
// the reason, not the type of what the link names (a folder: 21).
TEST(ProgramBoardFiles, ACardImageThroughAnotherUsersLinkSaysWhy)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root gives a link to another user";
    // No other user reaches the shared folder: what root gives there stays so.
    flashimages::Folder folder(false);
    const std::string shared = folder / "shared";
    ASSERT_NO_FATAL_FAILURE(makeSharedFolder(shared));
    const std::string link = shared + "/card.img";
    ASSERT_TRUE(folder.entries().makeLink(folder.path(), "shared/card.img"));
    ASSERT_TRUE(folder.entries().changeOwner("shared/card.img", hosttest::otherUser(), hosttest::otherUsersGroup()));
    const program_result r =
        run_program(k_program, {"-C", "board.msd_mmc.p_mmc_file=" + link, "--simlimit", "0.001"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_TRUE(contains(r.out, "WARNING: board.msd_mmc backing store (" + link + "): Couldn't open '" + link +
                                    "' (13): Permission denied (the link '" + link +
                                    "' lies in a sticky folder anyone may write and belongs to another user)\n"))
        << r.out;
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
// reader (there before the save, which does not wait for one) and leaves
// the FIFO in place.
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

// Every save that fails is an error of the run, as every other output
// that loses data is: the loader's warning as it stands, the reason, and
// exit code 1. A missing folder, a full device, a link loop and a socket
// nobody reads (a FIFO nobody reads and a read-only image as another user
// below, a full disk and a file-size limit with the program's run ends).
TEST(ProgramBoardFiles, AFailedSaveFailsTheRun)
{
    flashimages::Folder folder;
    ASSERT_EQ(0, ::symlink("loop.b", (folder / "loop.a").c_str()));
    ASSERT_EQ(0, ::symlink("loop.a", (folder / "loop.b").c_str()));
    const std::string socketPath = folder / "image.socket";
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    struct sockaddr_un address {};
    address.sun_family = AF_UNIX;
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, socketPath.c_str());
    ASSERT_EQ(0, ::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address));
    ::close(socket);
    const struct {
        std::string file;
        bool opened; // the open succeeded: no " - Couldn't open file" line
        const char* reason;
    } cases[] = {
        {folder / "missing/img.gz", false, "No such file or directory"},
        {"/dev/full", true, "No space left on device"},
        {folder / "loop.a", false, "Too many levels of symbolic links"},
        {socketPath, false, "No such device or address"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const program_result r = saveTo(c.file);
        EXPECT_EQ(r.exit_code, 1) << r.err;
        const std::string said = "WARNING: IoT_Velmora." + k_saver + ": FlashLoader: Error while writing file '" +
                                 c.file + "'\nERROR: IoT_Velmora." + k_saver + ": FlashLoader: Couldn't write file '" +
                                 c.file + "': " + c.reason + "\n";
        EXPECT_TRUE(contains(r.out, (c.opened ? "" : " - Couldn't open file: " + c.file + "\n") + said)) << r.out;
    }
}

// A named FIFO as the image to load, its writer there before the program
// starts: the load that finds the flash ready reads it (the one at
// interconnect, before any flash is, leaves it alone), and the run ends.
TEST(ProgramBoardFiles, AFifoWithAWriterAsTheFlashImageLoads)
{
    flashimages::Folder folder;
    const flashimages::Bytes image = flashimages::pattern(1u << 20, 5);
    const std::string compressed = folder.gzip("image.gz", image);
    const std::string fifo = folder / "image.fifo";
    ASSERT_EQ(0, ::mkfifo(fifo.c_str(), 0600));
    programtest::program_run writer("/bin/sh", {"-c", "exec cat \"$0\" > \"$1\"", compressed, fifo});
    const std::string out = folder / "out.gz";
    programtest::program_run run(k_program, {"-C", "board.flashloader0.fname=" + fifo, "-C",
                                             "board.flashloader0.fnameWrite=" + out, "--simlimit", "0.01"});
    const program_result r = run.finish(60000);
    EXPECT_EQ(r.exit_code, 0) << "killed after a minute: " << r.signal << "\n" << r.err;
    EXPECT_TRUE(contains(r.out, "INFO: IoT_Velmora.board.flashloader0: FlashLoader: Loaded 1024 kB from file '" +
                                    fifo + "'\n"))
        << r.out;
    const flashimages::Bytes saved = folder.gunzip("out.gz");
    ASSERT_GE(saved.size(), image.size());
    EXPECT_TRUE(std::equal(image.begin(), image.end(), saved.begin()));
    EXPECT_EQ(writer.finish(10000).exit_code, 0);
}

// An image that cannot be opened is said once, with the system's reason.
TEST(ProgramBoardFiles, AnImageThatCannotBeOpenedIsSaidOnceWithItsReason)
{
    flashimages::Folder folder;
    ASSERT_EQ(0, ::symlink("loop.b", (folder / "loop.a").c_str()));
    ASSERT_EQ(0, ::symlink("loop.a", (folder / "loop.b").c_str()));
    const std::string loop = folder / "loop.a";
    const program_result r = run_program(k_program, {"-C", k_saver + ".fname=" + loop, "--simlimit", "0.001"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    const std::string said = " - Couldn't open file: " + loop + "\nWARNING: IoT_Velmora." + k_saver +
                             ": FlashLoader: Error while reading file '" + loop + "'!\nWARNING: IoT_Velmora." +
                             k_saver + ": FlashLoader: Couldn't read file '" + loop +
                             "': Too many levels of symbolic links\n";
    const std::string::size_type first = r.out.find(said);
    EXPECT_NE(first, std::string::npos) << r.out;
    EXPECT_EQ(r.out.find(" - Couldn't open file", first + 1), std::string::npos) << "said twice:\n" << r.out;
}

// A file-size limit fails the save and nothing more, with SIGXFSZ at its
// default: the old image stays byte for byte, no temporary is left, the
// reason is named, the run goes on to its --stat figures and fails.
TEST(ProgramBoardFiles, AFileSizeLimitFailsTheSaveAndTheRunGoesOn)
{
    flashimages::Folder folder;
    const std::string own = folder.gzip("own.gz", flashimages::pattern(100));
    const flashimages::Bytes before = folder.raw("own.gz");
    const program_result r =
        run_program("/usr/bin/env", {"--default-signal=XFSZ", "prlimit", "--fsize=100", k_program, "-C",
                                     k_saver + ".fnameWrite=" + own, "--simlimit", "0.001", "--stat"});
    EXPECT_EQ(r.exit_code, 1) << r.err << " signal " << r.signal;
    const std::string prefix = "ERROR: IoT_Velmora." + k_saver + ": FlashLoader: ";
    EXPECT_TRUE(contains(r.out, prefix + "Couldn't write file '" + own + "': File too large\n")) << r.out;
    EXPECT_TRUE(contains(r.out, "--- statistics ---\nSimulated time : 0.001")) << r.out;
    EXPECT_EQ(folder.raw("own.gz"), before);
    EXPECT_EQ(1u, flashimages::countFiles(folder.path())) << "no temporary file left";
}

const std::vector<std::string> k_headless = {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER="};

// Every output a user names, as the run names it: its arguments and
// environment, its exit code when the output is refused, and what it then
// says, given the name and the refusal.
struct NamedOutput {
    const char* what;
    std::function<std::vector<std::string>(const std::string&)> arguments;
    std::function<std::vector<std::string>(const std::string&)> environment;
    int exitCode;
    std::function<std::string(const std::string&, const std::string&)> says;
    bool onStandardError;
};

std::vector<NamedOutput> everyNamedOutput()
{
    const std::vector<std::string> shortRun = {"--simlimit", "0.001"};
    const auto parameter = [shortRun](const std::string& setting) {
        std::vector<std::string> arguments = {"-C", setting};
        arguments.insert(arguments.end(), shortRun.begin(), shortRun.end());
        return arguments;
    };
    const auto headless = [](const std::string&) { return k_headless; };
    return {
        {"the flash save", [parameter](const std::string& name) { return parameter(k_saver + ".fnameWrite=" + name); },
         headless, 1,
         [](const std::string& name, const std::string& refusal) {
             return "ERROR: IoT_Velmora." + k_saver + ": FlashLoader: Couldn't write file '" + name + "': " +
                    refusal + "\n";
         },
         false},
        {"the report log",
         [shortRun](const std::string& name) {
             std::vector<std::string> arguments = {"--log", name};
             arguments.insert(arguments.end(), shortRun.begin(), shortRun.end());
             return arguments;
         },
         headless, 1,
         [](const std::string& name, const std::string& refusal) {
             return "ERROR: option '--log': cannot write log file '" + name + "': " + refusal + "\n";
         },
         true},
        {"the UART's output", [parameter](const std::string& name) { return parameter("host.uart0.out_file=" + name); },
         headless, 1,
         [](const std::string& name, const std::string& refusal) {
             return "ERROR: uart0: could not open output file <" + name + "> for writing: " + refusal + "\n";
         },
         false},
        {"the recording",
         [parameter](const std::string& name) {
             return parameter("vis_dashboard.recorder.recordingFileName=" + name);
         },
         headless, 1,
         [](const std::string& name, const std::string& refusal) {
             return "ERROR: recorder: appendToFile(): error while opening file '" + name + "' for mode 'wb': " +
                    refusal + ", disabling recording\n";
         },
         false},
        {"the parameter log", [shortRun](const std::string&) { return shortRun; },
         [](const std::string& name) {
             std::vector<std::string> environment = k_headless;
             environment.insert(environment.end(), {"ZOLVAR_LOGPARAMS=1", "ZOLVAR_LOGPARAMS_FILE=" + name});
             return environment;
         },
         0,
         [](const std::string& name, const std::string& refusal) {
             return "ParamsLogger: Unable to open file '" + name + "': " + refusal + "\n";
         },
         true},
    };
}

// A link that another user left in a sticky folder anyone may write (as
// /tmp is), naming a file of root's or a folder of root's on the way to
// one, is refused whatever the host's fs.protected_symlinks, for every
// output a user names: the file stays as it was, and nothing is made
// beside it. A link that other user named with an escape, met through
// root's own link, is shown escaped: no ESC byte reaches the output.
TEST(ProgramBoardFiles, AnotherUsersLinkInASharedFolderLeavesItsTargetAlone)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root gives a link to another user";
    // No other user reaches the shared folder: what root gives there stays so.
    flashimages::Folder folder(false);
    const std::string shared = folder / "shared";
    ASSERT_NO_FATAL_FAILURE(makeSharedFolder(shared));
    const std::string home = folder / "home";
    ASSERT_EQ(0, ::mkdir(home.c_str(), 0755));
    const struct Link {
        const char* what;
        std::string at;        // the link, the other user's
        std::string to;        // what it holds
        std::string afterLink; // the rest of the name
        std::string via;       // root's own link to it, the name given; or none
        std::string shown;     // the other user's link as the refusal shows it
    } links[] = {
        {"a link to the file", shared + "/img.gz", home + "/root.conf", "", "", shared + "/img.gz"},
        {"a link to its folder on the way", shared + "/evil", home, "/root.conf", "", shared + "/evil"},
        {"a link named with an escape", shared + "/\x1b[2J\\x1b", home + "/root.conf", "", shared + "/clear",
         shared + "/\\x1b[2J\\\\x1b"},
    };
    const std::string mine = folder.plain("home/root.conf", flashimages::pattern(64));
    const flashimages::Bytes before = folder.raw("home/root.conf");
    for (const Link& link : links) {
        const std::string at = link.at.substr(folder.path().size() + 1);
        ASSERT_TRUE(folder.entries().makeLink(link.to, at));
        ASSERT_TRUE(folder.entries().changeOwner(at, hosttest::otherUser(), hosttest::otherUsersGroup()));
        if (!link.via.empty()) {
            ASSERT_EQ(0, ::symlink(link.at.c_str(), link.via.c_str()));
        }
        const std::string name = (link.via.empty() ? link.at : link.via) + link.afterLink;
        const std::string refusal = "Permission denied (the link '" + link.shown +
                                    "' lies in a sticky folder anyone may write and belongs to another user)";
        for (const NamedOutput& output : everyNamedOutput()) {
            SCOPED_TRACE(std::string(link.what) + ", " + output.what);
            const program_result r = run_program(k_program, output.arguments(name), output.environment(name));
            EXPECT_EQ(r.exit_code, output.exitCode) << r.err;
            EXPECT_TRUE(contains(output.onStandardError ? r.err : r.out, output.says(name, refusal)))
                << r.out << r.err;
            EXPECT_EQ((r.out + r.err).find('\x1b'), std::string::npos) << r.out << r.err;
            EXPECT_EQ(folder.raw("home/root.conf"), before);
            EXPECT_EQ(1u, flashimages::countFiles(home)) << "nothing made beside it";
        }
    }
}

// A file and a FIFO that another user made, mode 0666, in a sticky folder
// anyone may write, before the run: every output a user names refuses
// them, whatever the host's fs.protected_regular and fs.protected_fifos,
// and says why; the file keeps its bytes, the FIFO's reader gets nothing,
// nothing is made beside them.
TEST(ProgramBoardFiles, AnotherUsersFileInASharedFolderStaysAsItWas)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root gives a file to another user";
    // No other user reaches the shared folder: what root gives there stays so.
    flashimages::Folder folder(false);
    const std::string shared = folder / "shared";
    ASSERT_NO_FATAL_FAILURE(makeSharedFolder(shared));
    const std::string file = folder.plain("shared/out.txt", flashimages::pattern(64));
    const std::string fifo = shared + "/out.fifo";
    ASSERT_TRUE(folder.entries().makeFifo("shared/out.fifo", 0666));
    for (const char* theirs : {"shared/out.txt", "shared/out.fifo"}) {
        ASSERT_TRUE(folder.entries().changeOwner(theirs, hosttest::otherUser(), hosttest::otherUsersGroup()));
        ASSERT_TRUE(folder.entries().changeMode(theirs, 0666));
    }
    const flashimages::Bytes before = folder.raw("shared/out.txt", hosttest::otherUser());
    // The FIFO has its reader, as the other user would keep one.
    const flashimages::FifoReader reader(fifo);
    ASSERT_GE(reader.fd(), 0);
    for (const std::string& name : {file, fifo}) {
        const std::string refusal = "Permission denied (the file '" + name +
                                    "' lies in a sticky folder anyone may write and belongs to another user)";
        for (const NamedOutput& output : everyNamedOutput()) {
            SCOPED_TRACE(name + ", " + output.what);
            const program_result r = run_program(k_program, output.arguments(name), output.environment(name));
            EXPECT_EQ(r.exit_code, output.exitCode) << r.err;
            EXPECT_TRUE(contains(output.onStandardError ? r.err : r.out, output.says(name, refusal)))
                << r.out << r.err;
            EXPECT_EQ(folder.raw("shared/out.txt", hosttest::otherUser()), before);
            char byte = 0;
            EXPECT_LE(::read(reader.fd(), &byte, 1), 0) << "the FIFO was written";
            EXPECT_EQ(2u, flashimages::countFiles(shared)) << "nothing made beside them";
        }
    }
}

// The swap race of an in-place save: in a sticky folder anyone may write,
// another user swaps (renameat2 RENAME_EXCHANGE, over and over) its own
// image with its own link to a file of root's. Root's saves to the image's
// name are refused whichever of the two they meet (that user's image as
// well as its link), each one whole; root's file stays as it was. Eight
// runs at a time, forty in all.
TEST(ProgramBoardFiles, ASwapRaceOfAnInPlaceSaveLeavesTheLinkedFileAlone)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root gives files to another user";
    // No other user reaches the shared folder: what root gives there stays so.
    flashimages::Folder folder(false);
    const std::string shared = folder / "shared";
    ASSERT_NO_FATAL_FAILURE(makeSharedFolder(shared));
    const std::string mine = folder.plain("root.conf", flashimages::pattern(64));
    const flashimages::Bytes before = folder.raw("root.conf");
    const std::string image = folder.gzip("shared/img.gz", flashimages::pattern(100));
    ASSERT_TRUE(folder.entries().changeOwner("shared/img.gz", hosttest::otherUser(), hosttest::otherUsersGroup()));
    ASSERT_TRUE(folder.entries().makeLink(mine, "shared/swap"));
    ASSERT_TRUE(folder.entries().changeOwner("shared/swap", hosttest::otherUser(), hosttest::otherUsersGroup()));
    const int sharedFolder = ::open(shared.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(sharedFolder, 0);
    if (::renameat2(sharedFolder, "img.gz", sharedFolder, "swap", RENAME_EXCHANGE) != 0) {
        const int error = errno;
        ::close(sharedFolder);
        GTEST_SKIP() << "the file system cannot swap two names: " << std::strerror(error);
    }
    // The swapper works in the folder it was given as root, so it needs no
    // way to it; it stops by itself after a minute should this test die.
    const pid_t swapper = ::fork();
    if (swapper == 0) {
        if (::setgid(hosttest::otherUsersGroup()) != 0 || ::setuid(hosttest::otherUser()) != 0)
            ::_exit(100);
        for (const time_t end = std::time(nullptr) + 60; std::time(nullptr) < end;)
            if (::renameat2(sharedFolder, "img.gz", sharedFolder, "swap", RENAME_EXCHANGE) != 0)
                ::_exit(101);
        ::_exit(0);
    }
    ::close(sharedFolder);
    ASSERT_GT(swapper, 0);
    int refusals = 0, saves = 0;
    for (int round = 0; round < 5; ++round) {
        std::vector<std::unique_ptr<programtest::program_run>> runs;
        for (int i = 0; i < 8; ++i)
            runs.push_back(std::make_unique<programtest::program_run>(
                k_program, std::vector<std::string>{"-C", k_saver + ".fnameWrite=" + shared + "/img.gz", "--simlimit", "0.001"},
                k_headless));
        for (auto& run : runs) {
            const program_result r = run->finish(30000);
            const bool wasSaved = contains(r.out, saved(shared + "/img.gz"));
            // A refused save fails the run.
            EXPECT_EQ(r.exit_code, wasSaved ? 0 : 1) << r.err;
            saves += wasSaved ? 1 : 0;
            refusals += contains(r.out, "Couldn't write file") ? 1 : 0;
        }
    }
    ::kill(swapper, SIGKILL);
    int status = 0;
    ::waitpid(swapper, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status)) << "the swapper stopped: " << WEXITSTATUS(status);
    EXPECT_EQ(0, saves) << "another user's image in a shared folder was written";
    EXPECT_EQ(40, refusals);
    EXPECT_EQ(folder.raw("root.conf"), before);
}

const uid_t k_nobody = hosttest::otherUser();

// The save as a user who is not root (root passes every permission check):
// the program runs through setpriv as the other user with no other
// groups, on files prepared here as root and given to that user as the
// case needs. "rw" is a folder of that user's, "ro" one it may not write.
class ProgramFlashSaveAsNobody : public testing::Test {
protected:
    void SetUp() override
    {
        const std::string unavailable = nobody.unavailable_for(folder.path());
        if (!unavailable.empty())
            GTEST_SKIP() << unavailable;
        // What root makes in "rw" later it makes through the folder's
        // descriptor, which follows nothing that user put there.
        ASSERT_TRUE(folder.entries().makeFolder("rw"));
        ASSERT_TRUE(folder.entries().changeOwner("rw", k_nobody, k_nobody));
        ASSERT_TRUE(folder.entries().makeFolder("ro"));
    }

    // An image of the user's: a small gzip file of `mode`, group `group`.
    std::string image(const std::string& name, mode_t mode = 0644, gid_t group = k_nobody)
    {
        const std::string file = folder.gzip(name, flashimages::pattern(100));
        EXPECT_TRUE(folder.entries().changeOwner(name, k_nobody, group));
        EXPECT_TRUE(folder.entries().changeMode(name, mode));
        return file;
    }

    // Runs the program as the other user, saving the trusted boot flash to
    // `file`; with `sizeLimit`, no file of it may grow past that many bytes.
    // The program ignores SIGXFSZ itself, so a write past the limit fails;
    // `signalIgnored` starts it with the signal ignored already, as a shell
    // may, instead of at its default.
    program_result saveAsNobody(const std::string& file, long sizeLimit = 0, bool signalIgnored = false)
    {
        std::vector<std::string> arguments =
            nobody.arguments({"-C", k_saver + ".fnameWrite=" + file, "--simlimit", "0.001"});
        std::string program = nobody.setpriv();
        if (sizeLimit > 0) {
            const std::string limit = std::to_string(sizeLimit);
            arguments.insert(arguments.begin(), {"--fsize=" + limit + ":" + limit, nobody.setpriv()});
            program = programtest::tool_path("prlimit");
            if (program.empty()) {
                ADD_FAILURE() << "prlimit (util-linux) is not installed";
                return program_result();
            }
        }
        arguments.insert(arguments.begin(),
                         {signalIgnored ? "--ignore-signal=XFSZ" : "--default-signal=XFSZ", program});
        programtest::program_run run(programtest::tool_path("env"), arguments, {}, nobody.started());
        return run.finish(30000);
    }

    flashimages::Folder folder;
    programtest::another_user nobody{k_program};
};

std::string warned(const std::string& text)
{
    return "WARNING: IoT_Velmora." + k_saver + ": FlashLoader: " + text + "\n";
}

// Why a save failed: an error of the run.
std::string notWritten(const std::string& file, const std::string& reason)
{
    return "ERROR: IoT_Velmora." + k_saver + ": FlashLoader: Couldn't write file '" + file + "': " + reason + "\n";
}

// What a save the file refuses prints: the loader's two lines, then why.
std::string refused(const std::string& file, const std::string& reason)
{
    return " - Couldn't open file: " + file + "\n" + warned("Error while writing file '" + file + "'") +
           notWritten(file, reason);
}

// The status of the entry `name` of `folder` itself, not of what a link
// there names.
struct stat statusOfBoardFile(const flashimages::Folder& folder, const std::string& name)
{
    struct stat info {};
    EXPECT_TRUE(folder.entries().status(name, info)) << name;
    return info;
}

// Saves that succeed: an own image in a folder the user may not write
// (written in place), an own image of a group the user cannot give (in
// place, the group kept), a symbolic link (kept; its target gets the image),
// the user's own link in a sticky shared folder, and a file of two links
// (both names see the new image).
TEST_F(ProgramFlashSaveAsNobody, SavesKeepTheFileWhatItIs)
{
    struct Case {
        const char* what;
        std::function<std::string()> prepare; // answers the name to save to
        std::function<void()> check;
    };
    ino_t inode = 0;
    const Case cases[] = {
        {"an own image in a read-only folder",
         [&]() {
             image("ro/own.gz");
             inode = statusOfBoardFile(folder, "ro/own.gz").st_ino;
             return folder / "ro/own.gz";
         },
         [&]() {
             EXPECT_EQ(inode, statusOfBoardFile(folder, "ro/own.gz").st_ino);
             EXPECT_EQ(k_nobody, statusOfBoardFile(folder, "ro/own.gz").st_uid);
             expectFillWords(folder.gunzip("ro/own.gz"));
         }},
        {"an own image of group 0",
         [&]() { return image("rw/group.gz", 0640, 0); },
         [&]() {
             const struct stat info = statusOfBoardFile(folder, "rw/group.gz");
             EXPECT_EQ(0u, info.st_gid);
             EXPECT_EQ(0640u, info.st_mode & 07777);
             expectFillWords(folder.gunzip("rw/group.gz"));
         }},
        {"a symbolic link",
         [&]() {
             image("rw/target.gz", 0600);
             EXPECT_TRUE(folder.entries().makeLink("target.gz", "rw/link.gz"));
             return folder / "rw/link.gz";
         },
         [&]() {
             EXPECT_TRUE(S_ISLNK(statusOfBoardFile(folder, "rw/link.gz").st_mode));
             EXPECT_EQ(0600u, statusOfBoardFile(folder, "rw/target.gz").st_mode & 07777);
             expectFillWords(folder.gunzip("rw/target.gz"));
         }},
        {"the user's own link in a sticky folder anyone may write",
         [&]() {
             image("rw/shared-target.gz", 0600);
             makeSharedFolder(folder / "shared");
             EXPECT_TRUE(folder.entries().makeLink(folder / "rw/shared-target.gz", "shared/img.gz"));
             EXPECT_TRUE(folder.entries().changeOwner("shared/img.gz", k_nobody, k_nobody));
             return folder / "shared/img.gz";
         },
         [&]() {
             EXPECT_TRUE(S_ISLNK(statusOfBoardFile(folder, "shared/img.gz").st_mode));
             expectFillWords(folder.gunzip("rw/shared-target.gz"));
         }},
        {"a file of two links",
         [&]() {
             const std::string first = image("rw/first.gz");
             EXPECT_TRUE(folder.entries().makeHardLink("rw/first.gz", "rw/second.gz"));
             return first;
         },
         [&]() {
             EXPECT_EQ(2u, statusOfBoardFile(folder, "rw/first.gz").st_nlink);
             expectFillWords(folder.gunzip("rw/second.gz"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = c.prepare();
        const program_result r = saveAsNobody(file);
        EXPECT_EQ(r.exit_code, 0) << r.err;
        EXPECT_TRUE(contains(r.out, saved(file))) << r.out;
        c.check();
    }
    EXPECT_EQ(1u, flashimages::countFiles(folder / "ro")) << "no temporary file left";
    EXPECT_EQ(6u, flashimages::countFiles(folder / "rw")) << "no temporary file left";
}

// An own image whose mode forbids writing is refused, as writing to it
// would be, even where the folder would allow a rename over it; a new image
// in a folder the user may not write is refused too. Each fails the run.
TEST_F(ProgramFlashSaveAsNobody, AReadOnlyImageIsRefused)
{
    const std::string file = image("rw/readonly.gz", 0444);
    const flashimages::Bytes before = folder.raw("rw/readonly.gz");
    const program_result r = saveAsNobody(file);
    EXPECT_EQ(r.exit_code, 1) << r.err;
    EXPECT_TRUE(contains(r.out, refused(file, "Permission denied (the file is read-only)"))) << r.out;
    EXPECT_EQ(folder.raw("rw/readonly.gz"), before);
    EXPECT_EQ(1u, flashimages::countFiles(folder / "rw"));

    const std::string fresh = folder / "ro/new.gz";
    const program_result inReadOnly = saveAsNobody(fresh);
    EXPECT_EQ(inReadOnly.exit_code, 1) << inReadOnly.err;
    EXPECT_TRUE(contains(inReadOnly.out, refused(fresh, "Permission denied"))) << inReadOnly.out;
    EXPECT_EQ(0u, flashimages::countFiles(folder / "ro"));
}

// A save that fails part way (here at the file-size limit) leaves the old
// image and fails the run: a plain one and one reached through a symbolic link (written
// beside and renamed) and one in a read-only folder (written in place),
// whether the program starts with SIGXFSZ at its default or ignored.
TEST_F(ProgramFlashSaveAsNobody, AFailedSaveLeavesTheOldImage)
{
    struct Case {
        std::string image;
        std::string saveName;
        bool signalIgnored;
    };
    const Case cases[] = {{"rw/plain.gz", "rw/plain.gz", false},
                          {"rw/target.gz", "rw/link.gz", true},
                          {"ro/own.gz", "ro/own.gz", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saveName);
        image(c.image);
        if (c.saveName != c.image) {
            ASSERT_TRUE(folder.entries().makeLink("target.gz", c.saveName));
        }
        const flashimages::Bytes before = folder.raw(c.image);
        const std::string file = folder / c.saveName;
        const program_result r = saveAsNobody(file, 100, c.signalIgnored);
        EXPECT_EQ(r.exit_code, 1) << r.err << " signal " << r.signal;
        EXPECT_TRUE(contains(r.out, warned("Error while writing file '" + file + "'") +
                                        notWritten(file, "File too large")))
            << r.out;
        EXPECT_EQ(folder.raw(c.image), before);
    }
    EXPECT_EQ(3u, flashimages::countFiles(folder / "rw")) << "no temporary file left";
    EXPECT_EQ(1u, flashimages::countFiles(folder / "ro")) << "no temporary file left";
}

// A FIFO of the user's feeds a reader that is there; without one the save
// is refused and the program ends (failed), where it used to wait at exit
// for good.
TEST_F(ProgramFlashSaveAsNobody, AFifoWithAndWithoutAReader)
{
    const std::string fifo = folder / "rw/image.fifo";
    ASSERT_TRUE(folder.entries().makeFifo("rw/image.fifo"));
    ASSERT_TRUE(folder.entries().changeOwner("rw/image.fifo", k_nobody, k_nobody));
    {
        flashimages::FifoReader fifoReader(fifo);
        flashimages::Bytes received;
        std::thread reader([&]() { received = fifoReader.readAll(30); });
        const program_result r = saveAsNobody(fifo);
        reader.join();
        EXPECT_EQ(r.exit_code, 0) << r.err;
        EXPECT_TRUE(contains(r.out, saved(fifo))) << r.out;
        folder.plain("received.gz", received);
        expectFillWords(folder.gunzip("received.gz"));
    }
    const program_result r = saveAsNobody(fifo);
    EXPECT_EQ(r.exit_code, 1) << r.err;
    EXPECT_TRUE(contains(r.out, refused(fifo, "No such device or address (nobody reads the FIFO)"))) << r.out;
    EXPECT_TRUE(S_ISFIFO(statusOfBoardFile(folder, "rw/image.fifo").st_mode));
}

} // namespace
