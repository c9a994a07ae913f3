// Long recordings through the real program, headless: a session of
// 240,000 mouse motions (some 40 minutes of moving the mouse, 18 MB in the
// recorder's format) plays whole, and the recording the recorder makes of
// it while it plays, played in turn, plays whole too.
#include "program_runner.h"
#include "tests/host/scratch_path.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace playback_runs {

const std::string k_player = VELMORA_PROGRAM;
const std::size_t k_events = 240000;

// The E records of a recording file, without their two stamps (the
// re-recorded time is the played one less the recorder's one tick).
std::vector<std::string> events_of(const std::string& file)
{
    std::vector<std::string> events;
    std::ifstream in(file, std::ios::binary);
    for (std::string line; std::getline(in, line);)
        if (line.compare(0, 2, "E ") == 0)
            events.push_back(line.size() > 24 ? line.substr(24) : line);
    return events;
}

// Plays `played` headless with the recording going to `recorded`, far past
// its last event.
programtest::program_result play(const std::string& played, const std::string& recorded)
{
    programtest::program_run run(k_player,
                                 {"-C", "vis_dashboard.recorder.playbackFileName=" + played, "-C",
                                  "vis_dashboard.recorder.recordingFileName=" + recorded, "--simlimit", "0.05"},
                                 {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER="});
    return run.finish(120000);
}

TEST(ProgramPlayback, ALongSessionPlaysWholeAndSoDoesItsRecording)
{
    hosttest::ScratchFolder folder("playback");
    const std::string session = folder / "session.rec";
    {
        std::ofstream out(session, std::ios::binary);
        out << "# This is a VisEventRecording recording file. See VisEventRecorder.ponto for details. This line is a "
               "comment. Feel free to edit this file.\n"
               "# E record: E eventType, keysym, rel_x, rel_y, abs_x, abs_y, button, region_name\n"
               "H 0x00000000, vis_dashboard.recorder, Mon Dec 14 23:24:00 2026, session.rec # version, instance, "
               "date, original_filename\n"
               "T 100000000 # timebase 1/N seconds for 1Hz master clock\n";
        char line[128];
        for (std::size_t i = 0; i < k_events; ++i) {
            std::snprintf(line, sizeof line, "E %10zu %10d %-15s 0x%02x %4d %4d %4d %4d %d %s\n", i * 10, 0,
                          "MOUSEMOTION", 0, 1, -1, int(i % 640), int(i % 480), 0, "NULL");
            out << line;
        }
        out << "Z    2400000 # simulation terminated\n";
    }
    const std::vector<std::string> events = events_of(session);
    ASSERT_EQ(events.size(), k_events);

    const std::string recorded = folder / "recorded.rec";
    const std::string again = folder / "again.rec";
    for (const auto& round : {std::make_pair(session, recorded), std::make_pair(recorded, again)}) {
        SCOPED_TRACE(round.first);
        const programtest::program_result r = play(round.first, round.second);
        EXPECT_EQ(r.exit_code, 0) << r.out.substr(0, 4000) << r.err.substr(0, 4000);
        EXPECT_EQ(r.out.find("ERROR"), std::string::npos) << r.out.substr(0, 4000);
        const std::vector<std::string> replayed = events_of(round.second);
        EXPECT_EQ(replayed.size(), k_events);
        EXPECT_TRUE(replayed == events) << "the events played are not the recording's";
    }
}

} // namespace playback_runs
