// Playback files that are no recording: a line longer than any record, a
// device that never ends, a folder; and what the messages echo of a bad
// record.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "components/visualisation/vis_event_recording.h"
#include "tests/components/visualisation/recording_sink.h"
#include "tests/host/address_space_limit.h"
#include "tests/host/bounded_child.h"

namespace {

constexpr int PlaybackError = -1;

// A recording with the null region, playing files of a scratch folder.
struct PlaybackFile : ::testing::Test {
    PlaybackFile() : recording(sink, "vis_dashboard.recorder")
    {
        char pattern[] = "/tmp/velmora_playback_XXXXXX";
        folder = mkdtemp(pattern);
        recording.registerVisRegion(nullptr, "NULL");
    }
    ~PlaybackFile() override
    {
        std::remove(file().c_str());
        ::rmdir((folder + "/sub").c_str());
        ::rmdir(folder.c_str());
    }
    std::string file() const { return folder + "/p.rec"; }
    void play(const std::string& text)
    {
        std::ofstream(file(), std::ios::binary) << text;
        recording.initPlayback(file());
    }
    std::vector<std::string> errors() const { return sink.texts(PlaybackError); }

    RecordingSink sink;
    VisEventRecording recording;
    std::string folder;
};

const char* const goodRecord = "E 1 2 KEYDOWN 0x1c 0 0 0 0 0 NULL\n";

// A line longer than any record ends the read: the file is no recording,
// so nothing of it is played.
TEST_F(PlaybackFile, ALineTooLongDisablesPlayback)
{
    play(std::string(goodRecord) + std::string(65537, ' ') + "\n" + goodRecord);
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_EQ(errors()[0], file() + ":2: line too long (more than 65536 characters), disabling playback\n");
    EXPECT_FALSE(recording.isPlaybackEnabled());
    EXPECT_TRUE(recording.playbackList().empty());

    sink.messages.clear();
    play(std::string(goodRecord) + std::string(65536, ' ') + "\n" + goodRecord);
    EXPECT_TRUE(errors().empty()) << "the longest line is read on, in pieces of 4095";
    EXPECT_TRUE(recording.isPlaybackEnabled());
    EXPECT_EQ(recording.playbackList().size(), 2u);
}

// /dev/zero used to spin for ever on lines of NULs: under a memory cap, in
// a bounded child, it ends at its first line.
TEST_F(PlaybackFile, DevZeroEndsAtOnce)
{
    const int code = hosttest::exitCodeOfABoundedChild(
        [this] {
            if (!hosttest::limitAddressSpace(256u << 20))
                ::_exit(10);
            recording.initPlayback("/dev/zero");
            const std::vector<std::string> found = errors();
            ::_exit(found.size() == 1 &&
                            found[0] == "/dev/zero:1: line too long (more than 65536 characters), disabling playback\n" &&
                            !recording.isPlaybackEnabled()
                        ? 0
                        : 11);
        },
        20);
    EXPECT_EQ(code, 0);
}

// A folder would open on Linux but cannot be read: refused at the open with
// the system's reason, not played as an empty recording.
TEST_F(PlaybackFile, AFolderIsRefusedAtTheOpen)
{
    const std::string sub = folder + "/sub";
    ASSERT_EQ(::mkdir(sub.c_str(), 0755), 0);
    recording.initPlayback(sub);
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_EQ(errors()[0], "vis_dashboard.recorder: initPlayback(): error while opening file '" + sub +
                               "' for reading: Is a directory, disabling playback\n");
    EXPECT_FALSE(recording.isPlaybackEnabled());
}

// The record a message echoes is shown with its control characters
// escaped, and cut when long; the file name too.
TEST_F(PlaybackFile, MessagesEchoRecordsEscapedAndCut)
{
    const std::string longRegion(1000, 'r');
    play("E 1 2 KEYDOWN 0 0 0 0 0 0 NULL \x1b[2J\nT 5\x01\nE 3 4 KEYUP 0 0 0 0 0 0 " + longRegion + "\n");
    const std::vector<std::string> found = errors();
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0], file() + ":1: syntax error in event (E) record ' 1 2 KEYDOWN 0 0 0 0 0 0 NULL \\x1b[2J'\n");
    EXPECT_EQ(found[1], file() + ":2: syntax error in time base (T) record ' 5\\x01'\n");
    EXPECT_EQ(found[2], file() + ":3: unknown region name '" + longRegion.substr(0, 512) + "...' in E record\n");

    sink.messages.clear();
    recording.initPlayback(folder + "/no\tsuch.rec");
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_EQ(errors()[0], "vis_dashboard.recorder: initPlayback(): error while opening file '" + folder +
                               "/no\\x09such.rec' for reading: No such file or directory, disabling playback\n");
}

std::string repeated(const std::string& line, std::size_t count)
{
    std::string text;
    for (std::size_t i = 0; i < count; ++i)
        text += line;
    return text;
}

// Of a file's bad lines the first 32 are reported, then one line with the
// count of the rest; records kept with an error (an unknown region, a time
// base of 0) still play. Lines that are no record at all are skipped
// wherever they lie, until there are more than 32 of them and more than
// the records before them: the file shows then that it is no recording,
// reading stops there and nothing is played.
TEST_F(PlaybackFile, BadLinesAreReportedAFewDozenThenCounted)
{
    const std::string unknownRegion = "E 1 2 KEYDOWN 0x1c 0 0 0 0 0 nowhere\n";
    const std::string malformed = "E 1 2 KEYDOWN 0 0 0 0 0 0 NULL extra\n";
    std::string spread;
    for (int i = 0; i < 2000; ++i)
        spread += std::string(goodRecord) + (i % 60 == 59 ? malformed : "");
    const auto disabled = [](int line, int lines, int records) {
        return ":" + std::to_string(line) + ": " + std::to_string(lines) +
               " lines are no record of a recording, more than 32 and more than the " + std::to_string(records) +
               " records before them, disabling playback\n";
    };
    const struct {
        const char* what;
        std::string text;
        std::size_t messages; // errors and warnings
        std::string last;     // the last of them, after the file's name
        bool played;
        std::size_t records;
    } cases[] = {
        {"300,000 events of an unknown region", repeated(unknownRegion, 300000), 33,
         ": 299968 more bad lines not reported\n", true, 300000},
        {"forty bare time bases", repeated("T\n", 40) + goodRecord, 33, ": 8 more bad lines not reported\n", true, 1},
        {"thirty-two lines that are no record", repeated("?\n", 32) + goodRecord, 32,
         ":32: unknown '?'-record (ASCII 0x3F) in VisEventRecorder recording file (see VisEventRecord.ponto for "
         "details)\n",
         true, 1},
        {"thirty-three lines that are no record", repeated("?\n", 33) + goodRecord, 33, disabled(33, 33, 0), false, 0},
        {"malformed records count as none", goodRecord + repeated(malformed, 20) + repeated("T x\n", 20), 33,
         disabled(34, 33, 1), false, 0},
        {"2,000 records with 33 malformed ones among them", spread, 33, ": 1 more bad lines not reported\n", true, 2000},
        {"forty records, then forty lines that are no record", repeated(goodRecord, 40) + repeated("?\n", 40), 33,
         ": 8 more bad lines not reported\n", true, 40},
        {"ten records, then forty lines that are no record", repeated(goodRecord, 10) + repeated("?\n", 40), 33,
         disabled(43, 33, 10), false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sink.messages.clear();
        play(c.text);
        std::vector<std::string> said;
        for (const RecordingSink::Message& m : sink.messages)
            if (m.severity != 1)
                said.push_back(m.text);
        ASSERT_EQ(said.size(), c.messages);
        EXPECT_EQ(said.back(), file() + c.last);
        EXPECT_EQ(recording.isPlaybackEnabled(), c.played);
        EXPECT_EQ(recording.playbackList().size(), c.records);
    }
}

// A recording has a bound on the whole file: at it the file plays, past it
// (perhaps a file that never ends, of records that are good) nothing does.
TEST_F(PlaybackFile, AFilePastTheBoundIsNoRecording)
{
    const std::size_t bound = 64u << 20;
    const std::string record = goodRecord; // 35 bytes
    std::string text = repeated(record, bound / record.size());
    text += std::string(bound - text.size() - 1, '#') + "\n";
    play(text);
    EXPECT_TRUE(errors().empty());
    EXPECT_EQ(recording.playbackList().size(), bound / record.size());

    play(text + goodRecord);
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_EQ(errors()[0], file() + ": larger than 64 MiB, more than any recording holds, disabling playback\n");
    EXPECT_FALSE(recording.isPlaybackEnabled());
    EXPECT_TRUE(recording.playbackList().empty());
}

// Sources that never end: /dev/urandom, and FIFOs fed for ever with
// records that are no record (as <(yes E) is) or good ones. Under a memory
// cap, in a bounded child, each ends at once, the messages of a few dozen
// lines said, nothing played. A cap the list cannot grow under ends the process with
// one line naming the file.
TEST_F(PlaybackFile, EndlessFilesEndAtOnce)
{
    const std::string fifo = folder + "/endless.rec";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const struct {
        std::string source;
        std::string fed;
        std::string last;
    } cases[] = {
        {"/dev/urandom", "", "more than 32 and more than the 0 records before them, disabling playback\n"},
        {fifo, "E\n", ":33: 33 lines are no record of a recording, more than 32 and more than the 0 records before "
                       "them, disabling playback\n"},
        {fifo, goodRecord, "larger than 64 MiB, more than any recording holds, disabling playback\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source + " " + c.fed);
        const int code = hosttest::exitCodeOfABoundedChild(
            [this, &c] {
                if (!hosttest::limitAddressSpace(256u << 20))
                    ::_exit(10);
                ::signal(SIGPIPE, SIG_IGN);
                if (!c.fed.empty())
                    std::thread([&c] {
                        const int fd = ::open(c.source.c_str(), O_WRONLY);
                        const std::string lines = repeated(c.fed, 4096 / c.fed.size());
                        while (::write(fd, lines.data(), lines.size()) > 0) {
                        }
                    }).detach();
                recording.initPlayback(c.source);
                const std::vector<std::string> found = errors();
                const bool ended = !found.empty() && found.size() <= 4 * 32 + 2 &&
                                   found.back().find(c.last) != std::string::npos &&
                                   !recording.isPlaybackEnabled() && recording.playbackList().empty();
                if (!ended)
                    for (const std::string& e : found)
                        std::fprintf(stderr, "%s", e.c_str());
                ::_exit(ended ? 0 : 11);
            },
            20);
        EXPECT_EQ(code, 0);
    }
    ::unlink(fifo.c_str());

    play(repeated(goodRecord, 100000));
    EXPECT_EXIT(
        {
            if (!hosttest::limitAddressSpace(0))
                std::exit(10);
            hosttest::takeFreeMemoryBut(16u << 10);
            recording.initPlayback(file());
            std::exit(0);
        },
        testing::ExitedWithCode(1), testing::Eq("ERROR: out of memory reading the playback file '" + file() + "'\n"));
}

} // namespace
