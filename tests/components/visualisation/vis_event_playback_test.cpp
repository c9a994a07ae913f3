// Playback files that are no recording: a line longer than any record, a
// device that never ends, a folder; and what the messages echo of a bad
// record.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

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

// A folder would open on Linux but cannot be read: refused at the open, not
// played as an empty recording.
TEST_F(PlaybackFile, AFolderIsRefusedAtTheOpen)
{
    const std::string sub = folder + "/sub";
    ASSERT_EQ(::mkdir(sub.c_str(), 0755), 0);
    recording.initPlayback(sub);
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_EQ(errors()[0], "vis_dashboard.recorder: initPlayback(): error while opening file '" + sub +
                               "' for reading, disabling playback\n");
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
                               "/no\\x09such.rec' for reading, disabling playback\n");
}

} // namespace
