/*
 * Drives a VisEventRecording both ways: it writes headers, event lines and end records to files
 * and compares the bytes, and it feeds hand-made text to the player and checks the resulting list.
 * The fixture owns the recording together with a sink that gathers its messages and time bases, so
 * a test reads results from three places: the file, playbackList() and the sink. Writing starts
 * with a "wb" line that replaces the file and goes on with "ab" lines; a failed write turns
 * recording off for those later lines. Cases that could hang or that need a process limit run in a
 * child and report back by exit code alone.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>

#include "components/visualisation/vis_event_recording.h"
#include "components/visualisation/vis_region.h"
#include "tests/components/visualisation/recording_sink.h"
#include "tests/host/bounded_child.h"
#include "tests/host/file_size_limit.h"

namespace {

// Severities as the sink stores them: errors lie below zero, information above, and warnings are
// 0, a constant the zero time base test defines for itself.
constexpr int Error = -1;
constexpr int Info = 1;

// Only the address of a region matters here: the recording maps names to pointers, and the tests
// compare pointers.
struct DummyRegion : VisRegion {
    void setVisible(bool) override {}
    void setArea(int, int, int, int) override {}
};

// Takes the values in the order a record line prints them; `e{}` zeroes whatever is not assigned
// below.
VisEvent event(int32_t type, int32_t keysym, int32_t relX, int32_t relY, int32_t absX, int32_t absY,
               int32_t button, VisRegion* region)
{
    VisEvent e{};
    e.eventType = type;
    e.keysym = keysym;
    e.rel_x = relX;
    e.rel_y = relY;
    e.abs_x = absX;
    e.abs_y = absY;
    e.button = button;
    e.region = region;
    return e;
}

// Gives the bytes unchanged. A file that cannot be opened yields "", the same as an empty one, so
// a check that some text is absent needs another that the file has content.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A recording with the regions a dashboard registers, in a scratch folder.
struct Recording : ::testing::Test {
    Recording() : recording(sink, "vis_dashboard.recorder")
    {
        // mkdtemp() writes the chosen name over the X's, so the pattern has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/velmora_recording_XXXXXX";
        folder = mkdtemp(pattern);
        // The null pointer is registered like a region, which lets the name "NULL" in a record
        // resolve to no region without an error.
        recording.registerVisRegion(nullptr, "NULL");
        recording.registerVisRegion(&lcd, "render_lcd");
    }
    ~Recording() override
    {
        // rmdir() removes only empty folders, so the files go first. Names a test did not create
        // just fail to be removed; a test that creates any other name has to delete it itself, or
        // the folder stays behind.
        std::remove(path("f.rec").c_str());
        std::remove(path("events.rec").c_str());
        rmdir(path("folder.rec").c_str());
        rmdir(folder.c_str());
    }
    std::string path(const std::string& name) const { return folder + "/" + name; }
    // Writes `text` as f.rec and reads it back.
    void play(const std::string& text)
    {
        // The temporary stream is closed at the end of this statement, so the text is complete on
        // disk before initPlayback() opens the file.
        std::ofstream(path("f.rec"), std::ios::binary) << text;
        // Only the messages are cleared: sink.timeBases keeps growing from one play() to the next,
        // so tests that compare it after several calls clear it themselves.
        sink.messages.clear();
        recording.initPlayback(path("f.rec"));
    }
    std::string errorOfLine(int line) const
    {
        const std::string prefix = path("f.rec") + ":" + std::to_string(line) + ": ";
        for (const std::string& text : sink.texts(Error))
            if (text.rfind(prefix, 0) == 0)
                return text.substr(prefix.size());
        return "";
    }

    // Declared before `recording`, which is constructed with it: members are built in this order
    // and destroyed in reverse, so the sink outlives its user.
    RecordingSink sink;
    VisEventRecording recording;
    DummyRegion lcd;
    std::string folder;
};

TEST_F(Recording, TheHeaderLinesAfterInit)
{
    // The file named as a user gives it: relative to the working folder.
    char previous[4096];
    ASSERT_NE(nullptr, getcwd(previous, sizeof previous));
    ASSERT_EQ(0, chdir(folder.c_str()));
    const std::time_t started = 1797290640;
    recording.setRecordingEnabled(true);
    recording.writeHeader("events.rec", "vis_dashboard.recorder", 100000000, started);
    const std::string written = readFile("events.rec");
    // The working folder belongs to the whole process, so it is restored before the checks; the
    // relative name had to be read back before this.
    ASSERT_EQ(0, chdir(previous));
    std::string date = std::ctime(&started);
    // ctime() ends its text with a newline, which the header line does not have; 24 characters
    // remain. It uses local time, so the expected date is computed here and not spelled out.
    date.pop_back();
    ASSERT_EQ(24u, date.size());
    EXPECT_EQ("# This is a VisEventRecording recording file. See VisEventRecorder.ponto for details. This line is a "
              "comment. Feel free to edit this file.\n"
              "# E record: E eventType, keysym, rel_x, rel_y, abs_x, abs_y, button, region_name\n"
              "H 0x00000000, vis_dashboard.recorder, " +
                  date +
                  ", events.rec # version, instance, date, original_filename\n"
                  "T 100000000 # timebase 1/N seconds for 1Hz master clock\n",
              written);
    EXPECT_TRUE(recording.isRecordingEnabled());
    EXPECT_TRUE(sink.messages.empty());
    // A second header truncates the file.
    const std::string file = path("events.rec");
    recording.writeHeader(file, "x", 7, started);
    // Finding the first comment at offset 0 proves the file has content, so the missing "T
    // 100000000" below means that the old header was replaced.
    EXPECT_EQ(0u, readFile(file).find("# This is"));
    EXPECT_EQ(std::string::npos, readFile(file).find("T 100000000"));
}

TEST_F(Recording, EventRecordsByteForByte)
{
    struct Case {
        uint64_t time, count;
        VisEvent e;
        const char* line;
    };
    // Column widths are minimums. Times and counts take ten places, but 12345678901 has eleven
    // digits, more than 32 bits hold, and widens its line by one. The key symbol has at least two
    // hex digits: 5 gives 0x05, 256 gives 0x100.
    const Case cases[] = {
        {0, 12, event(5, 0, 3, -1, 212, 87, 0, &lcd), "E          0         12 MOUSEMOTION     0x00    3   -1  212   87 0 render_lcd\n"},
        {400, 96, event(1, 0x1c, 0, 0, 0, 0, 0, nullptr), "E        400         96 KEYDOWN         0x1c    0    0    0    0 0 NULL\n"},
        {730, 180, event(3, 0, 0, 0, 212, 87, 1, &lcd), "E        730        180 MOUSEBUTTONDOWN 0x00    0    0  212   87 1 render_lcd\n"},
        {1, 2, event(2, 5, 0, 0, 0, 0, 0, nullptr), "E          1          2 KEYUP           0x05    0    0    0    0 0 NULL\n"},
        {1, 2, event(2, 256, 0, 0, 0, 0, 0, nullptr), "E          1          2 KEYUP           0x100    0    0    0    0 0 NULL\n"},
        {12345678901ull, 2, event(6, 0, 0, 0, 0, 0, 0, nullptr), "E 12345678901          2 QUIT            0x00    0    0    0    0 0 NULL\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.line, recording.formatEventRecord(c.time, c.count, c.e, "\n"));
    // A region that was never registered is written as NULL without any message, just like no
    // region. The last argument is the line ending, so "" leaves the record bare.
    DummyRegion unnamed;
    EXPECT_EQ("E          0          0 MOUSEMOTION     0x00    0    0    0    0 0 NULL",
              recording.formatEventRecord(0, 0, event(5, 0, 0, 0, 0, 0, 0, &unnamed), ""));
    EXPECT_TRUE(sink.messages.empty());
}

TEST_F(Recording, AnUnknownTypeIsReportedAndWrittenNone)
{
    // The line is still produced for a type without a name, with "None" in the type column; the
    // error is the only other sign.
    EXPECT_EQ("E          0          0 None            0x00    0    0    0    0 0 NULL\n",
              recording.formatEventRecord(0, 0, event(9, 0, 0, 0, 0, 0, 0, nullptr), "\n"));
    ASSERT_EQ(1u, sink.messages.size());
    EXPECT_EQ(Error, sink.messages[0].severity);
    EXPECT_EQ("vis_dashboard.recorder: formatEventRecord(): unknown type 9\n", sink.messages[0].text);
    // 6 is the last type with a name here; 7 gives a null pointer, so callers have to test the
    // result before printing it.
    EXPECT_EQ(nullptr, VisEventRecording::eventTypeName(7));
    EXPECT_STREQ("QUIT", VisEventRecording::eventTypeName(6));
}

TEST_F(Recording, TheEndRecordAndEachLineOnDiskAtOnce)
{
    const std::string file = path("events.rec");
    recording.setRecordingEnabled(true);
    recording.appendToFile(file, recording.formatEventRecord(400, 96, event(1, 0x1c, 0, 0, 0, 0, 0, nullptr), "\n"), "wb");
    // The file is read through a second stream while the recording is still in use, so a line left
    // in a buffer would be missed here.
    EXPECT_EQ("E        400         96 KEYDOWN         0x1c    0    0    0    0 0 NULL\n", readFile(file));
    recording.writeEnd(file, 900);
    EXPECT_EQ("E        400         96 KEYDOWN         0x1c    0    0    0    0 0 NULL\n"
              "Z        900 # simulation terminated\n",
              readFile(file));
}

TEST_F(Recording, VerboseWritesReportEachLine)
{
    sink.verbose = 1;
    recording.appendToFile(path("events.rec"), "Z 1\n", "wb");
    ASSERT_EQ(1u, sink.messages.size());
    // The message ends with the newline of the written line itself; none is added.
    EXPECT_EQ("vis_dashboard.recorder: REC: Z 1\n", sink.messages[0].text);
    EXPECT_EQ(Info, sink.messages[0].severity);
}

// The header's first line fails to open the file: said once, with the
// system's reason; the later lines are not tried, nor the end record.
TEST_F(Recording, AnUnwritableFileIsReportedOnceWithItsReasonAndDisablesRecording)
{
    // The folder "missing" is never created, so the open fails, whatever the mode.
    const std::string file = path("missing/events.rec");
    recording.setRecordingEnabled(true);
    recording.writeHeader(file, "vis_dashboard.recorder", 100000000, 0);
    recording.writeEnd(file, 900);
    const auto errors = sink.texts(Error);
    ASSERT_EQ(1u, errors.size());
    EXPECT_EQ("vis_dashboard.recorder: appendToFile(): error while opening file '" + file +
                  "' for mode 'wb': No such file or directory, disabling recording\n",
              errors[0]);
    EXPECT_FALSE(recording.isRecordingEnabled());
}

// Data the file refuses (a full device, a file at its size limit) is
// reported once with the reason and disables recording; the recording's
// later lines are not written, until a line replaces the file. In a
// bounded child, for the limit.
TEST_F(Recording, DataTheFileRefusesIsReportedOnceAndDisablesRecording)
{
    // The file for the size limit case: the first two header lines take 139 and 81 bytes, 220 in
    // all. The third needs more than the 30 left under 250, so the failing line is an "ab" one,
    // whereas /dev/full refuses the very first, a "wb" one.
    const std::string limited = path("events.rec");
    const struct {
        const char* what;
        std::string file;
        const char* mode; // of the line that fails
        std::string reason;
    } cases[] = {
        {"a full device", "/dev/full", "wb", "No space left on device"},
        {"a file past its size limit", limited, "ab", "File too large"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A failed expectation inside the child would not reach this process, so each outcome has
        // its own code: 10 limit not set, 11 wrong messages or still recording, 12 end record
        // written, 13 a replacing line failed. _exit() also skips the fixture's destructor, which
        // would delete the folder the parent still uses.
        const int code = hosttest::exitCodeOfABoundedChild(
            [&]() {
                if (!hosttest::limitFileSize(250)) // the first two header lines
                    ::_exit(10);
                recording.setRecordingEnabled(true);
                recording.writeHeader(c.file, "vis_dashboard.recorder", 100000000, 0);
                recording.writeEnd(c.file, 900);
                const std::vector<std::string> expected = {
                    "vis_dashboard.recorder: appendToFile(): error while writing file '" + c.file + "' for mode '" +
                    c.mode + "': " + c.reason + ", disabling recording\n"};
                if (sink.texts(Error) != expected || recording.isRecordingEnabled()) {
                    for (const std::string& e : sink.texts(Error))
                        std::fprintf(stderr, "%s", e.c_str());
                    ::_exit(11);
                }
                // The name is compared first for a reason: /dev/full reads as endless zero bytes,
                // so readFile() on it would never return.
                if (c.file == limited && readFile(limited).find("Z ") != std::string::npos)
                    ::_exit(12);
                // Goes to another file, since /dev/full would refuse again. Its four bytes fit
                // under the limit, and the error count must stay at one.
                recording.appendToFile(path("f.rec"), "Z 1\n", "wb");
                ::_exit(readFile(path("f.rec")) == "Z 1\n" && sink.texts(Error).size() == 1 ? 0 : 13);
            },
            10);
        EXPECT_EQ(0, code);
    }
}

// A recording to a FIFO nobody reads is refused at once, once, with the
// reason, where waiting for a reader would stop the simulation for good;
// it runs in a bounded child, so a wait fails the case.
TEST_F(Recording, AFifoNobodyReadsIsRefusedAtOnce)
{
    const std::string fifo = path("events.rec");
    ASSERT_EQ(0, ::mkfifo(fifo.c_str(), 0600));
    const int code = hosttest::exitCodeOfABoundedChild(
        [&]() {
            // Opening a FIFO for writing without waiting fails with ENXIO if it has no reader,
            // which is the "No such device or address" expected below.
            recording.setRecordingEnabled(true);
            recording.writeHeader(fifo, "vis_dashboard.recorder", 100000000, 0);
            const auto errors = sink.texts(Error);
            const bool refused = errors.size() == 1 &&
                                 errors[0] == "vis_dashboard.recorder: appendToFile(): error while opening file '" +
                                                  fifo +
                                                  "' for mode 'wb': No such device or address (nobody reads the "
                                                  "FIFO), disabling recording\n";
            ::_exit(refused && !recording.isRecordingEnabled() ? 0 : 2);
        },
        10);
    EXPECT_EQ(0, code);
}

// A recording stops where the player's bound would refuse it: the event
// that would pass it is the first not written, said once, and every event
// before it plays back. Each line leaves room for the end record, so a
// recording that ends just under the bound ends within it.
TEST_F(Recording, ARecordingWrittenUpToItsBoundPlaysWhole)
{
    const std::size_t bound = 64u << 20;
    const std::string file = path("events.rec");
    recording.setRecordingEnabled(true);
    recording.writeHeader(file, "vis_dashboard.recorder", 100000000, 0);
    // Mouse motion, written a record a line; the first hundreds of
    // thousands a batch of lines at a time, so the case takes seconds.
    std::size_t written = 0;
    // Starts from the real header size, so the running count matches the file.
    std::size_t bytes = readFile(file).size();
    // Number i gets the timestamp i * 10, which lets the last record played back show whether any
    // is missing. Each line is 78 bytes, as the numbers stay within their columns.
    const auto motion = [&](uint64_t i) {
        return recording.formatEventRecord(i * 10, i, event(5, 0, 1, -1, int32_t(i % 640), int32_t(i % 480), 0, &lcd),
                                           "\n");
    };
    // Each round writes the batch made in the round before, the first one an empty string, then
    // makes the next 4096 lines. It stops while the waiting batch would still end about 1 MiB
    // short of the bound.
    for (std::string batch; bytes + batch.size() + (1u << 20) < bound; written += 4096) {
        recording.appendToFile(file, batch, "ab");
        bytes += batch.size();
        batch.clear();
        for (uint64_t i = written; i < written + 4096; ++i)
            batch += motion(i);
    }
    written -= 4096; // the last batch was made, not written
    // A recorder without a bound goes past it; a little past it ends here.
    for (uint64_t i = written; recording.isRecordingEnabled() && bytes < bound + (1u << 20); ++i) {
        const std::string line = motion(i);
        recording.appendToFile(file, line, "ab");
        // The refused line switches recording off, so it is not counted.
        written += recording.isRecordingEnabled() ? 1 : 0;
        bytes += line.size();
    }
    // At 72 bytes this line is six shorter than a motion line and might fit where that one did
    // not. It must still be left out, or the playback would have an extra record after a gap.
    recording.appendToFile(file, recording.formatEventRecord(0, 0, event(1, 0x1c, 0, 0, 0, 0, 0, nullptr), "\n"), "ab");
    recording.writeEnd(file, 1);
    const std::vector<std::string> expected = {"vis_dashboard.recorder: appendToFile(): file '" + file +
                                               "' holds 64 MiB, the most a recording holds, disabling recording\n"};
    EXPECT_EQ(expected, sink.texts(Error));
    const std::size_t size = readFile(file).size();
    // 47 bytes, the end record with the largest 64-bit time; sizeof counts the closing NUL, hence
    // the - 1.
    EXPECT_LE(size + sizeof("Z 18446744073709551615 # simulation terminated\n") - 1, bound);
    // The refused line and the reserved end record come to 78 + 47 = 125 bytes, so a correct stop
    // leaves less than these 146 unused.
    EXPECT_GT(size + 2 * 73, bound) << "stopped early";
    EXPECT_GT(written, 850000u);

    sink.messages.clear();
    recording.initPlayback(file);
    // The streamed text is evaluated only if the check fails, so indexing the first error is no
    // problem when there are none.
    EXPECT_TRUE(sink.texts(Error).empty()) << sink.texts(Error)[0];
    EXPECT_TRUE(recording.isPlaybackEnabled());
    ASSERT_EQ(written, recording.playbackList().size());
    EXPECT_EQ((written - 1) * 10, recording.playbackList().back().timestamp);
    EXPECT_EQ(&lcd, recording.playbackList().back().event.region);
}

TEST_F(Recording, ReadsBackWhatItWrites)
{
    std::string text = "# comment\nH 0x00000000, x, date, f # c\nT 100000000 # c\n";
    // The third event carries the smallest and largest int32_t, which overflow their four-place
    // columns and must still be parsed. The smallest is written as a subtraction because
    // 2147483648 does not fit an int.
    const VisEvent written[] = {event(5, 0, 3, -1, 212, 87, 0, &lcd), event(1, 0x1c, 0, 0, 0, 0, 0, nullptr),
                                event(3, 0, -2147483647 - 1, 2147483647, 212, 87, 1, &lcd)};
    for (int i = 0; i < 3; ++i)
        text += recording.formatEventRecord(100u * i, 7u * i, written[i], "\n");
    // The end record is accepted without an error and adds nothing to the list, which stays at
    // three.
    text += "Z        900 # simulation terminated\n";
    play(text);
    EXPECT_TRUE(sink.texts(Error).empty()) << sink.texts(Error)[0];
    EXPECT_EQ("vis_dashboard.recorder: playback from file '" + path("f.rec") + "' enabled\n", sink.texts(Info)[0]);
    EXPECT_TRUE(recording.isPlaybackEnabled());
    ASSERT_EQ(3u, recording.playbackList().size());
    for (int i = 0; i < 3; ++i) {
        const auto& r = recording.playbackList()[i];
        EXPECT_EQ(100u * i, r.timestamp);
        EXPECT_EQ(7u * i, r.instructionCount);
        const VisEvent& w = written[i];
        EXPECT_EQ((std::vector<int32_t>{w.eventType, w.keysym, w.rel_x, w.rel_y, w.abs_x, w.abs_y, w.button}),
                  (std::vector<int32_t>{r.event.eventType, r.event.keysym, r.event.rel_x, r.event.rel_y,
                                        r.event.abs_x, r.event.abs_y, r.event.button}))
            << i;
        EXPECT_EQ(w.region, r.event.region) << i;
    }
    EXPECT_EQ((std::vector<uint64_t>{100000000}), sink.timeBases);
    // A second read starts afresh.
    play(text);
    // Three and not six: initPlayback() drops the earlier list before it fills a new one.
    EXPECT_EQ(3u, recording.playbackList().size());
}

TEST_F(Recording, BadLinesAreReportedWithFileAndLine)
{
    struct Case {
        const char* line;
        std::string error; // "" for none
        bool added;
        int32_t type;
        bool nullRegion;
    };
    // Two kinds of error are told apart. A line that does not parse is dropped, be it for a
    // missing field, trailing text or a '-' or '.' in the region name. A line that parses but has
    // an unknown name is kept, with type 0 or a null region. A control character as record letter
    // is shown as '?', 0x3F.
    const Case cases[] = {
        {"e 1 2 KEYDOWN 0 0 0 0 0 0 NULL",
         "unknown 'e'-record (ASCII 0x65) in VisEventRecorder recording file (see VisEventRecord.ponto for details)\n",
         false, 0, true},
        {"t 5", "unknown 't'-record (ASCII 0x74) in VisEventRecorder recording file (see VisEventRecord.ponto for details)\n",
         false, 0, true},
        {"\x01 E", "unknown '?'-record (ASCII 0x3F) in VisEventRecorder recording file (see VisEventRecord.ponto for details)\n",
         false, 0, true},
        {"   \tE 1 2 KEYDOWN 0x1c 0 0 0 0 0 NULL", "", true, 1, true},
        {"E 1 2 KEYDOWN 0 0 0 0 0 0 render_lcd extra", "syntax error in event (E) record ' 1 2 KEYDOWN 0 0 0 0 0 0 render_lcd extra'\n",
         false, 0, true},
        {"E 1 2 KEYDOWN 0 0 0 0 0 0 render_lcd # c", "", true, 1, false},
        {"E 1 2 KEYDOWN 0 0 0 0 0 0 render-lcd", "syntax error in event (E) record ' 1 2 KEYDOWN 0 0 0 0 0 0 render-lcd'\n",
         false, 0, true},
        {"E 1 2 KEYDOWN 0 0 0 0 0 0 render.lcd", "syntax error in event (E) record ' 1 2 KEYDOWN 0 0 0 0 0 0 render.lcd'\n",
         false, 0, true},
        {"E 1 2 KEYDOWN 0 0 0 0 0 0", "syntax error in event (E) record ' 1 2 KEYDOWN 0 0 0 0 0 0'\n", false, 0, true},
        {"E 1 2 KEYDOWN 0 0 0 0 0 0 x", "unknown region name 'x' in E record\n", true, 1, true},
        {"E 1 2 keydown 0 0 0 0 0 0 NULL", "unknown event type 'keydown' in E record\n", true, 0, true},
        {"E 1 2 QUIT 0 0 0 0 0 0 NULL", "", true, 6, true},
    };
    for (const Case& c : cases) {
        play(std::string("# one\n\n") + c.line + "\n");
        EXPECT_EQ(c.error, errorOfLine(3)) << c.line;
        EXPECT_EQ(c.error.empty() ? 0u : 1u, sink.texts(Error).size()) << c.line;
        ASSERT_EQ(c.added ? 1u : 0u, recording.playbackList().size()) << c.line;
        if (c.added) {
            EXPECT_EQ(c.type, recording.playbackList()[0].event.eventType) << c.line;
            EXPECT_EQ(c.nullRegion, recording.playbackList()[0].event.region == nullptr) << c.line;
        }
    }
}

TEST_F(Recording, ABackwardsTimestampIsReportedAndKept)
{
    // Time 4 follows 5, so the second line is reported, yet both records stay in the list.
    play("E 5 0 KEYDOWN 0 0 0 0 0 0 NULL\nE 4 0 KEYUP 0 0 0 0 0 0 NULL\n");
    EXPECT_EQ("timestamp goes backwards in time in event (E) record ' 4 0 KEYUP 0 0 0 0 0 0 NULL'\n", errorOfLine(2));
    EXPECT_EQ(2u, recording.playbackList().size());
}

TEST_F(Recording, TimeBaseRecords)
{
    // The number before the stray text is not applied either: a record counts as a whole or not at
    // all.
    play("T 100 x\n");
    EXPECT_EQ("syntax error in time base (T) record ' 100 x'\n", errorOfLine(1));
    EXPECT_TRUE(sink.timeBases.empty()) << "the rate stays unchanged";
    // Numbers follow the C prefixes: 0x10 is 16 and 010 is octal 8. 4294967296 is one more than 32
    // bits hold.
    play("T 0x10\nT 010\nT 4294967296\n");
    EXPECT_EQ((std::vector<uint64_t>{16, 8, 4294967296ull}), sink.timeBases);
    EXPECT_TRUE(sink.texts(Error).empty());
    // Verbose: one line per record applied.
    sink.timeBases.clear();
    sink.verbose = 1;
    play("T 0x10\n");
    EXPECT_EQ(path("f.rec") + ":1: setting playback time base to 16\n", sink.texts(Info).back());
}

// A rate of 0 ticks per second would stall playback for good: such a record
// is warned about once, by file and line, and the rate in force stays.
TEST_F(Recording, AZeroTimeBaseIsWarnedAboutAndKeepsTheRate)
{
    constexpr int Warning = 0;
    struct Case {
        const char* file;
        std::vector<uint64_t> applied;
        int warnedLine;
        const char* warnedText;
    };
    // A bare T counts as 0. The message quotes the record as written, so 0x0 is not turned into 0,
    // but without a comment and the blanks before it. In the last case the 7 after the warning is
    // still applied.
    const Case cases[] = {
        {"T\n", {}, 1, ""},
        {"T 100\n  T   # no number\n", {100}, 2, ""},
        {"T 100\nT 0\n", {100}, 2, " 0"},
        {"T 0x0\nT 7\n", {7}, 1, " 0x0"},
    };
    for (const Case& c : cases) {
        sink.timeBases.clear();
        play(c.file);
        EXPECT_EQ(c.applied, sink.timeBases) << c.file;
        const std::vector<std::string> warnings = sink.texts(Warning);
        ASSERT_EQ(1u, warnings.size()) << c.file;
        EXPECT_EQ(path("f.rec") + ":" + std::to_string(c.warnedLine) + ": time base (T) record '" + c.warnedText +
                      "' gives 0 ticks per second, keeping the previous playback time base\n",
                  warnings[0])
            << c.file;
        EXPECT_TRUE(sink.texts(Error).empty()) << c.file;
    }
}

TEST_F(Recording, ALongLineIsReadAsTwoNumberedLines)
{
    // 4095 characters make the first read; the rest is line 2.
    std::string line = "E 1 2 KEYDOWN 0 0 0 0 0 0 NULL";
    line += std::string(4095 - line.size(), ' ');
    line += "E 3 4 KEYUP 0 0 0 0 0 0 NULL";
    line += std::string(5000 - line.size(), ' ');
    play(line + "\nq\n");
    EXPECT_TRUE(errorOfLine(1).empty());
    ASSERT_EQ(2u, recording.playbackList().size());
    EXPECT_EQ(3u, recording.playbackList()[1].timestamp);
    EXPECT_NE("", errorOfLine(3)) << "the line after counts on";
}

// A missing file, and a folder (which stdio would open and read as
// empty), disable playback with the error line.
TEST_F(Recording, AMissingFileDisablesPlayback)
{
    ASSERT_EQ(0, ::mkdir(path("folder.rec").c_str(), 0755));
    // play() is not called in this test, so f.rec does not exist; folder.rec was made just above.
    for (const std::string& file : {path("f.rec"), path("folder.rec")}) {
        SCOPED_TRACE(file);
        sink.messages.clear();
        recording.initPlayback(file);
        EXPECT_FALSE(recording.isPlaybackEnabled());
        ASSERT_EQ(1u, sink.texts(Error).size());
        EXPECT_EQ("vis_dashboard.recorder: initPlayback(): error while opening file '" + file + "' for reading: " +
                      (file == path("f.rec") ? "No such file or directory" : "Is a directory") +
                      ", disabling playback\n",
                  sink.texts(Error)[0]);
    }
    // No file name: nothing read, nothing said.
    sink.messages.clear();
    recording.initPlayback("");
    EXPECT_FALSE(recording.isPlaybackEnabled());
    EXPECT_TRUE(sink.messages.empty());
}

TEST_F(Recording, VerboseTwoListsTheLoadedRecords)
{
    sink.verbose = 2;
    play("E 1 2 KEYDOWN 0x1c 0 0 0 0 0 NULL\n");
    // The listing uses the layout of a written record, so the single blanks of the input come out
    // as padded columns.
    EXPECT_EQ("vis_dashboard.recorder: PLAYINIT[  0]: E          1          2 KEYDOWN         0x1c    0    0    0    0 0 NULL\n",
              sink.texts(Info).back());
}

TEST_F(Recording, ANameRegisteredTwiceReadsBackAsTheNewerRegion)
{
    DummyRegion newer;
    // The newer region takes over the name, but the older pointer keeps its own entry, so events
    // of either are written as render_lcd.
    recording.registerVisRegion(&newer, "render_lcd");
    EXPECT_EQ(&newer, recording.regionByName("render_lcd"));
    EXPECT_EQ("render_lcd", recording.nameByRegion(&lcd));
    EXPECT_EQ("render_lcd", recording.nameByRegion(&newer));
    // A null result is ambiguous, as "NULL" is itself a registered name; the flag tells the two
    // apart. It is true from the first lookup when the second one runs, so an unknown name has to
    // reset it.
    bool known = false;
    EXPECT_EQ(nullptr, recording.regionByName("NULL", &known));
    EXPECT_TRUE(known);
    EXPECT_EQ(nullptr, recording.regionByName("x", &known));
    EXPECT_FALSE(known);
}

} // namespace
