#include "host/output_in_hand.h"

#include "host/standard_streams.h"
#include "tests/host/bounded_child.h"
#include "tests/host/bounded_wait.h"
#include "tests/host/scratch_path.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <cstdlib>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace output_in_hand_tests {

struct shown_output {
    bool regular;
    std::string name;
};

// What a handler would see now.
std::vector<shown_output> in_hand()
{
    std::vector<shown_output> seen;
    char name[zv::outputInHandNameSize];
    bool regular = false;
    for (size_t i = 0; zv::outputInHand(i, regular, name, sizeof name); ++i)
        seen.push_back({regular, name});
    return seen;
}

// A regular file and a pipe, open for writing.
class OutputInHand : public testing::Test {
protected:
    void SetUp() override
    {
        file_name = hosttest::scratchPath("output_in_hand.txt");
        file = ::open(file_name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ASSERT_GE(file, 0);
        ASSERT_EQ(0, ::pipe2(pipe_ends, O_CLOEXEC));
    }
    void TearDown() override
    {
        zv::clearOutputCutRequest();
        ::close(file);
        ::close(pipe_ends[0]);
        ::close(pipe_ends[1]);
        std::remove(file_name.c_str());
    }

    std::string file_name;
    int file = -1;
    int pipe_ends[2] = {-1, -1};
};

// A regular file is told from a stream by what the descriptor is; each is
// in hand while its record lives, inside one another too, and its name is
// shown as messages show a user's text.
TEST_F(OutputInHand, EachOutputIsInHandWhileItIsWrittenAndTellsWhatItIs)
{
    EXPECT_TRUE(in_hand().empty());
    {
        const zv::OutputInHand image(file, "image.gz");
        {
            const zv::OutputInHand fifo(pipe_ends[1], "save\x1b.fifo");
            const std::vector<shown_output> both = in_hand();
            ASSERT_EQ(both.size(), 2u);
            EXPECT_TRUE(both[0].regular);
            EXPECT_EQ(both[0].name, "image.gz");
            EXPECT_FALSE(both[1].regular);
            EXPECT_EQ(both[1].name, "save\\x1b.fifo");
            EXPECT_TRUE(zv::streamInHand());
        }
        const std::vector<shown_output> one = in_hand();
        ASSERT_EQ(one.size(), 1u);
        EXPECT_TRUE(one[0].regular);
        EXPECT_FALSE(zv::streamInHand());
    }
    EXPECT_TRUE(in_hand().empty());
    // A name longer than the room is cut, and still ends.
    const zv::OutputInHand long_name(file, std::string(5000, 'n'));
    const std::vector<shown_output> cut = in_hand();
    ASSERT_EQ(cut.size(), 1u);
    EXPECT_LT(cut[0].name.size(), zv::outputInHandNameSize);
    EXPECT_EQ(cut[0].name.compare(cut[0].name.size() - 3, 3, "..."), 0);
}

// A file its writer has opened and not yet changed is reported so until
// the writer says it is changing it. A record starts as changing its file
// (one about to be opened may be made by the open), the one after an
// untouched file's too, and a stream is never reported so.
TEST_F(OutputInHand, AFileIsUntouchedOnlyUntilItsWriterTouchesIt)
{
    char name[zv::outputInHandNameSize];
    bool regular = false;
    const auto untouched = [&] {
        bool holds = true;
        EXPECT_TRUE(zv::outputInHand(0, regular, name, sizeof name, &holds));
        return holds;
    };
    {
        zv::OutputInHand image("image.gz");
        EXPECT_FALSE(untouched()) << "about to be opened";
        image.attach(file);
        EXPECT_FALSE(untouched());
        image.untouched();
        EXPECT_TRUE(untouched());
        EXPECT_TRUE(regular);
        image.touching();
        EXPECT_FALSE(untouched());
        image.untouched();
    }
    {
        const zv::OutputInHand next(file, "next.gz");
        EXPECT_FALSE(untouched()) << "the record before left its word";
    }
    zv::OutputInHand fifo(pipe_ends[1], "save.fifo");
    fifo.untouched();
    EXPECT_FALSE(untouched());
    EXPECT_FALSE(regular);
}

// An end asked for again is due only while no regular file is in hand: a
// file being written is carried to its end first, and its end raises it.
TEST_F(OutputInHand, ACutIsDueOnlyWithNoRegularFileInHand)
{
    EXPECT_EQ(zv::outputCutDue(), 0);
    const zv::OutputInHand fifo(pipe_ends[1], "save.fifo");
    EXPECT_EQ(zv::outputCutDue(), 0) << "nobody asked";
    // Blocked, so that the raise the record makes when the regular file is
    // released stays pending and is taken back below.
    sigset_t usr1, before;
    sigemptyset(&usr1);
    sigaddset(&usr1, SIGUSR1);
    ASSERT_EQ(0, ::pthread_sigmask(SIG_BLOCK, &usr1, &before));
    {
        const zv::OutputInHand image(file, "image.gz");
        zv::requestOutputCut(SIGUSR1);
        EXPECT_EQ(zv::outputCutDue(), 0) << "a regular file is being written";
        zv::requestOutputCut(SIGTERM);
    }
    EXPECT_EQ(zv::outputCutDue(), SIGUSR1) << "the first request counts";
    sigset_t pending;
    sigpending(&pending);
    EXPECT_TRUE(sigismember(&pending, SIGUSR1)) << "the end of the regular file raised the cut";
    EXPECT_EQ(hosttest::takeSignalWithin(usr1), SIGUSR1) << "no cut was raised";
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    zv::clearOutputCutRequest();
    EXPECT_EQ(zv::outputCutDue(), 0);
}

std::atomic<int> g_raised{0};
void note_raised(int signal) { g_raised = signal; }

// SIGUSR2 noted in g_raised and open on this thread, whatever the test
// program inherited, so a raise is taken before it returns; as it was
// before with the object.
class NotingUsr2 {
public:
    NotingUsr2()
    {
        struct sigaction noting {};
        noting.sa_handler = &note_raised;
        sigemptyset(&noting.sa_mask);
        ::sigaction(SIGUSR2, &noting, &before_);
        sigset_t usr2;
        sigemptyset(&usr2);
        sigaddset(&usr2, SIGUSR2);
        ::pthread_sigmask(SIG_UNBLOCK, &usr2, &mask_);
        g_raised = 0;
    }
    ~NotingUsr2()
    {
        ::pthread_sigmask(SIG_SETMASK, &mask_, nullptr);
        ::sigaction(SIGUSR2, &before_, nullptr);
    }
    NotingUsr2(const NotingUsr2&) = delete;
    NotingUsr2& operator=(const NotingUsr2&) = delete;

private:
    struct sigaction before_ {};
    sigset_t mask_;
};

// A stream put in hand after a cut was asked for is cut before it is
// written: the record raises the signal again for the handler.
TEST_F(OutputInHand, AStreamPutInHandAfterACutWasAskedForRaisesIt)
{
    const NotingUsr2 noting;
    zv::requestOutputCut(SIGUSR2);
    {
        const zv::OutputInHand fifo(pipe_ends[1], "save.fifo");
        EXPECT_EQ(g_raised.load(), SIGUSR2);
    }
}

// What a handler that ends the program now would take: every file whose
// writing ended once the end was asked for again, in order.
std::vector<zv::FileEnded> files_ended()
{
    std::vector<zv::FileEnded> taken;
    zv::FileEnded file;
    while (zv::takeFileEnded(file))
        taken.push_back(file);
    return taken;
}

// The end asked for again while a file is written (in hand, or a save's
// temporary before its rename) is raised again as soon as no file is:
// not before, not while another file is still written, and the handler
// then learns which files it waited for, each once.
TEST_F(OutputInHand, AnEndAskedForWhileAFileIsWrittenIsRaisedOnceNoFileIs)
{
    const NotingUsr2 noting;
    const std::string folder_name = hosttest::scratchPath("output_in_hand_end");
    ASSERT_EQ(0, ::mkdir(folder_name.c_str(), 0700));
    const int folder = ::open(folder_name.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0);

    EXPECT_TRUE(files_ended().empty());
    {
        zv::OutputInHand image(file, "image.gz");
        {
            zv::OutputInHand other(file, "other.gz");
            zv::requestOutputCut(SIGUSR2);
            other.finished();
        }
        EXPECT_EQ(g_raised.load(), 0) << "another file is still being written";
        EXPECT_EQ(zv::outputCutDue(), 0);
        image.finished();
    }
    EXPECT_EQ(g_raised.load(), SIGUSR2) << "the last file's end did not raise the end";
    std::vector<zv::FileEnded> ended = files_ended();
    ASSERT_EQ(ended.size(), 2u);
    EXPECT_STREQ(ended[0].name, "other.gz");
    EXPECT_STREQ(ended[1].name, "image.gz");
    EXPECT_TRUE(ended[0].whole && ended[1].whole);
    EXPECT_TRUE(files_ended().empty()) << "a file is taken twice";

    zv::clearOutputCutRequest();
    g_raised = 0;
    {
        zv::TemporaryInHand hand(folder, "saved.gz");
        const int fd = hand.create("saved.gz.ABCDEF", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        ::close(fd);
        zv::requestOutputCut(SIGUSR2);
        EXPECT_TRUE(zv::regularFileInHand());
        EXPECT_EQ(zv::outputCutDue(), 0) << "the temporary is being written";
        ASSERT_EQ(0, ::renameat(folder, "saved.gz.ABCDEF", folder, "saved.gz"));
        hand.renamed();
        EXPECT_EQ(g_raised.load(), SIGUSR2) << "the rename did not raise the end";
        ended = files_ended();
        ASSERT_EQ(ended.size(), 1u);
        EXPECT_STREQ(ended[0].name, "saved.gz");
        EXPECT_TRUE(ended[0].whole);
    }
    EXPECT_TRUE(files_ended().empty()) << "the record's end noted the renamed file again";
    ::unlinkat(folder, "saved.gz", 0);
    ::close(folder);
    ::rmdir(folder_name.c_str());
}

// How the writing of a file ended is its writer's to say: a file is whole
// only where the writer said so, and one released without a word failed.
// A temporary is renamed (whole), removed after a failure (the old file
// kept, or none made for a new name), or given up for the in-place way,
// which notes nothing and raises nothing: the in-place save after it is
// the file being written. A stream is cut, never waited for, and is never
// among them; nor is a file released before the end was asked for again.
TEST_F(OutputInHand, EachFileEndedIsNotedAsItsWriterSaidIt)
{
    enum class writer {
        finished,
        failed,
        removed_what_it_made,
        said_nothing,
        temporary_renamed,
        temporary_removed,
        temporary_said_nothing,
        temporary_given_up,
        stream_finished,
        released_before_the_cut,
    };
    struct {
        const char* what;
        writer how;
        bool noted;
        bool whole;
        const char* reason;
        zv::FileLeft left;
    } const cases[] = {
        {"a file finished", writer::finished, true, true, "", zv::FileLeft::kept},
        {"a file whose writing failed", writer::failed, true, false, "No space left on device", zv::FileLeft::kept},
        {"a new file removed after its failure", writer::removed_what_it_made, true, false, "Input/output error",
         zv::FileLeft::removed},
        {"a file released without a word", writer::said_nothing, true, false, "", zv::FileLeft::partly},
        {"a temporary renamed over its file", writer::temporary_renamed, true, true, "", zv::FileLeft::kept},
        {"a temporary removed after a failure", writer::temporary_removed, true, false, "No space left on device",
         zv::FileLeft::notMade},
        {"a temporary destroyed without a word", writer::temporary_said_nothing, true, false, "",
         zv::FileLeft::partly},
        {"a temporary given up for the in-place way", writer::temporary_given_up, false, false, "",
         zv::FileLeft::kept},
        {"a stream", writer::stream_finished, false, false, "", zv::FileLeft::kept},
        {"a file released before the end was asked for", writer::released_before_the_cut, false, false, "",
         zv::FileLeft::kept},
    };
    const std::string folder_name = hosttest::scratchPath("output_in_hand_outcomes");
    ASSERT_EQ(0, ::mkdir(folder_name.c_str(), 0700));
    const int folder = ::open(folder_name.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const NotingUsr2 noting;
        const bool temporary = c.how == writer::temporary_renamed || c.how == writer::temporary_removed ||
                               c.how == writer::temporary_said_nothing || c.how == writer::temporary_given_up;
        if (temporary) {
            zv::TemporaryInHand hand(folder, "saved.gz");
            const int fd = hand.create("saved.gz.ABCDEF", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            ASSERT_GE(fd, 0);
            ::close(fd);
            zv::requestOutputCut(SIGUSR2);
            if (c.how == writer::temporary_renamed) {
                ASSERT_EQ(0, ::renameat(folder, "saved.gz.ABCDEF", folder, "saved.gz"));
                hand.renamed();
            } else {
                ASSERT_EQ(0, ::unlinkat(folder, "saved.gz.ABCDEF", 0));
                if (c.how == writer::temporary_removed)
                    hand.removed("No space left on device", zv::FileLeft::notMade);
                if (c.how == writer::temporary_given_up)
                    hand.givenUp();
            }
        } else {
            const std::string name = c.how == writer::stream_finished ? "save.fifo" : "image.gz";
            std::unique_ptr<zv::OutputInHand> hand = std::make_unique<zv::OutputInHand>(
                c.how == writer::stream_finished ? pipe_ends[1] : file, name);
            if (c.how == writer::released_before_the_cut) {
                hand->finished();
                hand.reset();
            }
            zv::requestOutputCut(SIGUSR2);
            if (c.how == writer::finished || c.how == writer::stream_finished)
                hand->finished();
            if (c.how == writer::failed)
                hand->failed("No space left on device", zv::FileLeft::kept);
            if (c.how == writer::removed_what_it_made)
                hand->failed("Input/output error", zv::FileLeft::removed);
            hand.reset();
        }
        const std::vector<zv::FileEnded> ended = files_ended();
        if (!c.noted) {
            EXPECT_TRUE(ended.empty()) << "noted: " << (ended.empty() ? "" : ended.front().name);
        } else {
            ASSERT_EQ(ended.size(), 1u);
            EXPECT_STREQ(ended[0].name, temporary ? "saved.gz" : "image.gz");
            EXPECT_EQ(ended[0].whole, c.whole);
            EXPECT_STREQ(ended[0].reason, c.reason);
            if (!c.whole) {
                EXPECT_EQ(ended[0].left, c.left);
            }
        }
        // The end is raised by a file's end, whole or failed; a save given
        // up goes on, and its next way is the file being written.
        EXPECT_EQ(g_raised.load(), c.noted ? SIGUSR2 : 0);
        zv::clearOutputCutRequest();
        ::unlinkat(folder, "saved.gz", 0);
    }
    ::close(folder);
    ::rmdir(folder_name.c_str());
}

// A file about to be opened is a file being written from before its open:
// no end comes between the steps of a save. The descriptor the open gives
// tells what it is: a FIFO's is a stream, cut at once once the end is due.
TEST_F(OutputInHand, AFileAboutToBeOpenedIsBeingWrittenTillItsOpenSaysWhatItIs)
{
    const NotingUsr2 noting;
    {
        zv::OutputInHand opening("image.gz");
        EXPECT_TRUE(zv::regularFileInHand());
        zv::requestOutputCut(SIGUSR2);
        EXPECT_EQ(zv::outputCutDue(), 0);
        opening.attach(file);
        EXPECT_EQ(zv::outputCutDue(), 0) << "a regular file is being written";
        EXPECT_FALSE(zv::descriptorInHand(pipe_ends[1]));
        EXPECT_EQ(g_raised.load(), 0);
        opening.finished();
    }
    EXPECT_EQ(g_raised.load(), SIGUSR2);
    zv::clearOutputCutRequest();
    g_raised = 0;
    zv::OutputInHand opening("save.fifo");
    zv::requestOutputCut(SIGUSR2);
    opening.attach(pipe_ends[1]);
    EXPECT_TRUE(zv::streamInHand());
    EXPECT_TRUE(zv::descriptorInHand(pipe_ends[1]));
    EXPECT_EQ(g_raised.load(), SIGUSR2) << "the stream was not cut at once";
}

// Two files released at once on two threads, the end asked for again
// while both were written: each file is noted once, whichever thread's
// release raises the end, and none is lost or noted twice.
TEST_F(OutputInHand, TwoFilesReleasedAtOnceAreEachNotedOnce)
{
    const NotingUsr2 noting;
    // The raise goes to the releasing thread, which notes it too.
    const int rounds = 2000;
    int wrong = 0;
    std::string first_wrong;
    for (int round = 0; round < rounds; ++round) {
        std::atomic<int> ready{0};
        std::atomic<bool> go{false};
        const auto write = [&](const char* name) {
            zv::OutputInHand hand(file, name);
            ready.fetch_add(1);
            while (!go.load())
                std::this_thread::yield();
            hand.finished();
        };
        std::thread a(write, "a.gz");
        std::thread b(write, "b.gz");
        // Far past what two threads need to start on a busy core.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (ready.load() < 2 && std::chrono::steady_clock::now() < until)
            std::this_thread::yield();
        const bool started = ready.load() == 2;
        zv::requestOutputCut(SIGUSR2);
        go = true;
        a.join();
        b.join();
        ASSERT_TRUE(started) << "the writers did not start";
        const std::vector<zv::FileEnded> ended = files_ended();
        std::string names;
        for (const zv::FileEnded& f : ended)
            names += std::string(f.name) + " ";
        if (names != "a.gz b.gz " && names != "b.gz a.gz ") {
            if (wrong++ == 0)
                first_wrong = names;
        }
        zv::clearOutputCutRequest();
    }
    EXPECT_EQ(wrong, 0) << "of " << rounds << " rounds; first: '" << first_wrong << "'";
}

// A block device holds an image as a regular file does: in hand it is a
// file finished whole, never a stream a second signal cuts.
TEST(OutputInHandDevice, ABlockDeviceIsAFileFinishedWhole)
{
    int device = -1;
    if (DIR* dir = ::opendir("/dev")) {
        while (const struct dirent* entry = ::readdir(dir)) {
            const std::string path = std::string("/dev/") + entry->d_name;
            struct stat status {};
            if (::stat(path.c_str(), &status) != 0 || !S_ISBLK(status.st_mode))
                continue;
            device = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            if (device >= 0)
                break;
        }
        ::closedir(dir);
    }
    if (device < 0)
        GTEST_SKIP() << "no block device this user may open";
    {
        const zv::OutputInHand hand(device, "/dev/loop0");
        char name[zv::outputInHandNameSize];
        bool regular = false;
        ASSERT_TRUE(zv::outputInHand(0, regular, name, sizeof name));
        EXPECT_TRUE(regular);
        EXPECT_TRUE(zv::regularFileInHand());
        EXPECT_FALSE(zv::streamInHand());
    }
    ::close(device);
}

// /dev/tty is the controlling terminal behind it: a save there and the
// standard streams on that terminal are one output in hand, by either
// name, and another terminal is not.
TEST(OutputInHandTerminal, TheControllingTerminalIsInHandByEitherName)
{
    const hosttest::ChildOutput got = hosttest::outputOfABoundedChild([] {
        // The child leads a session with no terminal: the first it opens
        // without O_NOCTTY becomes its own.
        const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0)
            std::_Exit(10);
        const int terminal = ::open(::ptsname(master), O_RDWR | O_CLOEXEC);
        const int tty = ::open("/dev/tty", O_RDWR | O_CLOEXEC);
        const int other = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (terminal < 0 || tty < 0 || other < 0)
            std::_Exit(11);
        int code = 0;
        {
            const zv::OutputInHand save(tty, "/dev/tty");
            if (!zv::descriptorInHand(terminal))
                code |= 1;
            if (zv::descriptorInHand(other))
                code |= 2;
        }
        {
            const zv::OutputInHand save(terminal, "/dev/pts/N");
            if (!zv::descriptorInHand(tty))
                code |= 4;
        }
        std::_Exit(code);
    });
    EXPECT_EQ(got.exitCode, 0) << "1: the terminal is not in hand under /dev/tty; 2: another terminal is; "
                                  "4: /dev/tty is not in hand under the terminal's name; 10, 11: no terminal";
}

// "The same stream" is the same open object, whatever the descriptor: a
// copy of the one in hand, the FIFO opened again by its name, the same
// terminal opened again; another pipe or terminal is not.
TEST_F(OutputInHand, AnotherDescriptorOnTheSameStreamIsInHandToo)
{
    const std::string fifo_name = hosttest::scratchPath("output_in_hand.fifo");
    ASSERT_EQ(0, ::mkfifo(fifo_name.c_str(), 0600));
    const int fifo_reader = ::open(fifo_name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    const int fifo = ::open(fifo_name.c_str(), O_WRONLY | O_CLOEXEC);
    const int fifo_again = ::open(fifo_name.c_str(), O_WRONLY | O_CLOEXEC);
    const int terminal = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_TRUE(terminal >= 0 && ::grantpt(terminal) == 0 && ::unlockpt(terminal) == 0);
    const std::string terminal_name = ::ptsname(terminal);
    const int terminal_side = ::open(terminal_name.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    const int terminal_again = ::open(terminal_name.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    const int other_terminal = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    int other_pipe[2] = {-1, -1};
    ASSERT_EQ(0, ::pipe2(other_pipe, O_CLOEXEC));
    const int pipe_copy = ::fcntl(pipe_ends[1], F_DUPFD_CLOEXEC, 3);
    for (const int fd : {fifo_reader, fifo, fifo_again, terminal_side, terminal_again, other_terminal, pipe_copy})
        ASSERT_GE(fd, 0);
    struct {
        const char* what;
        int in_hand;
        int asked;
        bool same;
    } const cases[] = {
        {"the descriptor itself", pipe_ends[1], pipe_ends[1], true},
        {"a copy of the pipe's descriptor", pipe_ends[1], pipe_copy, true},
        {"another pipe", pipe_ends[1], other_pipe[1], false},
        {"the FIFO opened again by its name", fifo, fifo_again, true},
        {"a pipe beside the FIFO", fifo, pipe_copy, false},
        {"the terminal opened again", terminal_side, terminal_again, true},
        {"another terminal", terminal_side, other_terminal, false},
        {"the regular file's own descriptor", file, file, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(zv::descriptorInHand(c.asked)) << "nothing is in hand yet";
        const zv::OutputInHand hand(c.in_hand, "save");
        EXPECT_EQ(zv::descriptorInHand(c.asked), c.same);
    }
    for (const int fd : {fifo_reader, fifo, fifo_again, terminal, terminal_side, terminal_again, other_terminal,
                         other_pipe[0], other_pipe[1], pipe_copy})
        ::close(fd);
    std::remove(fifo_name.c_str());
}

// A line of the program's own (a handler's) never lands inside an output
// in hand: on the other standard stream when that one is free, else after
// the output, written by the release that frees its stream.
TEST(OwnLinesBesideOutputs, GoOnTheOtherStreamOrAfterTheOutput)
{
    enum class where { nothing_in_hand, error_in_hand, output_in_hand_and_error_the_same };
    struct {
        const char* what;
        where how;
        const char* out;
        const char* err;
    } const cases[] = {
        {"nothing in hand: on standard error at once", where::nothing_in_hand, "", "image-INFO: line\nimage-"},
        {"a save on standard error: on standard output at once", where::error_in_hand, "INFO: line\n",
         "image-image-"},
        {"a save on standard output, standard error the same file: after the save",
         where::output_in_hand_and_error_the_same, "image-image-INFO: line\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const hosttest::ChildOutput got = hosttest::outputOfABoundedChild([&c] {
            int save = STDERR_FILENO;
            if (c.how == where::output_in_hand_and_error_the_same) {
                ::dup2(STDOUT_FILENO, STDERR_FILENO);
                save = STDOUT_FILENO;
            }
            const auto part = [save] { (void)!::write(save, "image-", 6); };
            {
                std::unique_ptr<zv::OutputInHand> hand;
                if (c.how != where::nothing_in_hand)
                    hand = std::make_unique<zv::OutputInHand>(save, "/dev/stderr");
                part();
                static const char line[] = "INFO: line\n";
                zv::sayBesideOutputs(line, sizeof line - 1, 200, false);
                part();
            }
            std::_Exit(0);
        });
        EXPECT_EQ(got.exitCode, 0);
        EXPECT_EQ(got.out, c.out);
        EXPECT_EQ(got.err, c.err);
    }
}

// A line of the program's own on a terminal as a shell leaves it (line
// ends written as CR LF) with a little room: the terminal takes a part of
// the line and returns it at the checks' next tick; the rest follows once
// its reader makes room, within the line's wait, and the line arrives whole.
TEST(OwnLinesBesideOutputs, ALineATerminalTakesInPartsArrivesWhole)
{
    const int code = hosttest::exitCodeOfABoundedChild(
        [] {
            zv::prepareStandardStreamRelease();
            const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
            if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0)
                std::_Exit(10);
            const int terminal = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
            struct termios settings {};
            if (terminal < 0 || ::tcgetattr(terminal, &settings) != 0)
                std::_Exit(11);
            settings.c_oflag |= OPOST | ONLCR;
            if (::tcsetattr(terminal, TCSANOW, &settings) != 0 || ::dup2(terminal, STDERR_FILENO) != STDERR_FILENO)
                std::_Exit(12);
            // Full, then the reader takes a little.
            std::string filler(99, 'x');
            filler += '\n';
            ::fcntl(terminal, F_SETFL, O_NONBLOCK);
            while (::write(terminal, filler.data(), filler.size()) > 0) {
            }
            ::fcntl(terminal, F_SETFL, 0);
            ::fcntl(master, F_SETFL, O_NONBLOCK);
            std::string got;
            char buffer[4096];
            const auto take = [&](size_t most) {
                const ssize_t n = ::read(master, buffer, std::min(most, sizeof buffer));
                if (n > 0)
                    got.append(buffer, size_t(n));
            };
            for (int i = 0; i < 1000 && got.size() < 600; ++i) {
                take(600 - got.size());
                ::usleep(1000);
            }
            // The kernel moves what is left on to the reader's side, and
            // the room comes back.
            ::usleep(200000);
            zv::giveUpStalledStandardStreams();
            const std::string line = "INFO: " + std::string(993, 'y') + "\n";
            const std::string arrived = "INFO: " + std::string(993, 'y') + "\r\n";
            std::thread reader([&] {
                ::usleep(300000);
                for (int i = 0; i < 10000 && got.find(arrived) == std::string::npos; ++i) {
                    take(sizeof buffer);
                    ::usleep(1000);
                }
            });
            zv::sayBesideOutputs(line.data(), line.size(), 3000, false);
            reader.join();
            std::_Exit(got.find(arrived) != std::string::npos ? 0 : 20);
        },
        30);
    EXPECT_EQ(code, 0);
}

// The temporary a save makes is removed by the handler until it is
// released (renamed over its file); a name too long for a folder entry
// is refused before anything is made.
TEST(TemporaryInHand, IsRemovedUntilItIsReleased)
{
    const std::string folder_name = hosttest::scratchPath("temporary_in_hand");
    ASSERT_EQ(0, ::mkdir(folder_name.c_str(), 0700));
    const int folder = ::open(folder_name.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0);
    char name[zv::outputInHandNameSize];
    struct stat status {};
    {
        zv::TemporaryInHand hand(folder, "image.gz");
        EXPECT_FALSE(zv::removeTemporaryInHand(name, sizeof name)) << "nothing made yet";
        errno = 0;
        EXPECT_EQ(hand.create(std::string(300, 't').c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600), -1);
        EXPECT_EQ(errno, ENAMETOOLONG);
        const int fd = hand.create("image.gz.ABCDEF", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        ::close(fd);
        EXPECT_TRUE(zv::removeTemporaryInHand(name, sizeof name));
        EXPECT_STREQ(name, "image.gz");
        EXPECT_NE(0, ::fstatat(folder, "image.gz.ABCDEF", &status, 0)) << "the temporary is left";

        const int again = hand.create("image.gz.GHIJKL", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        ASSERT_GE(again, 0);
        ::close(again);
        ASSERT_EQ(0, ::renameat(folder, "image.gz.GHIJKL", folder, "image.gz"));
        hand.renamed();
        EXPECT_FALSE(zv::removeTemporaryInHand(name, sizeof name));
    }
    EXPECT_EQ(0, ::fstatat(folder, "image.gz", &status, 0)) << "the renamed file went";
    {
        // The record is free again for the next save.
        zv::TemporaryInHand next(folder, "other.gz");
        const int fd = next.create("other.gz.MNOPQR", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        ::close(fd);
        EXPECT_TRUE(zv::removeTemporaryInHand(name, sizeof name));
        EXPECT_STREQ(name, "other.gz");
    }
    ::unlinkat(folder, "image.gz", 0);
    ::close(folder);
    ::rmdir(folder_name.c_str());
}

// Two handlers at once (SIGQUIT and an end signal on two threads): the one
// that finds the other removing the temporary returns only once it is
// gone, so neither ends the program before the removal is done.
TEST(TemporaryInHand, TwoRemoversReturnOnlyOnceItIsGone)
{
    const hosttest::Deadline bound(120, "the rounds of two removers");
    const std::string folder_name = hosttest::scratchPath("temporary_in_hand_twice");
    ASSERT_EQ(0, ::mkdir(folder_name.c_str(), 0700));
    const int folder = ::open(folder_name.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0);
    int left = 0;
    for (int round = 0; round < 2000; ++round) {
        zv::TemporaryInHand hand(folder, "image.gz");
        const int fd = hand.create("image.gz.ROUNDS", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        ::close(fd);
        std::atomic<int> ready{0};
        std::atomic<int> seen_left{0};
        const auto remove = [&] {
            char name[zv::outputInHandNameSize];
            ready.fetch_add(1);
            while (ready.load() < 2) {
            }
            zv::removeTemporaryInHand(name, sizeof name);
            struct stat status {};
            if (::fstatat(folder, "image.gz.ROUNDS", &status, 0) == 0)
                seen_left.fetch_add(1);
        };
        std::thread other(remove);
        remove();
        other.join();
        left += seen_left.load();
        ::unlinkat(folder, "image.gz.ROUNDS", 0);
    }
    EXPECT_EQ(left, 0) << "a remover returned while the temporary was still there";
    ::close(folder);
    ::rmdir(folder_name.c_str());
}

} // namespace output_in_hand_tests
