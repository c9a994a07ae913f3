// The event recorder on the real scheduler: what it records, and how a
// second run plays the recording back at the recorded simulated times.

#include "tests/gen/scheduler_test_support.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "components/visualisation/vis_event.h"
#include "framework/component_factory.h"
#include "framework/instance_info.h"
#include "framework/ke_control_protocol.h"
#include "framework/params.h"
#include "framework/tuvo_types.h"
#include "gen/ports/dashboard_ports.h"
#include "gen/ports/host_ports.h"
#include "gen/visualisation/component_vis_event_recorder.h"
#include "tests/framework/fake_environment.h"

namespace {

using IoT_Velmora_NMS::Component__VisEventRecorder;

// Severities as the recorder hands them to the parent's message callback; texts() matches them
// exactly.
constexpr int Error = -1;
constexpr int Info = 1;

// A file that cannot be opened reads as an empty string, so a missing recording shows up as a
// wrong line count.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The newline that ends the last line adds no empty entry, so the result's size is the number of
// records.
std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

VisEvent keyEvent(int32_t type, int32_t keysym)
{
    VisEvent e{};
    e.eventType = type;
    e.keysym = keysym;
    return e;
}

double nowSeconds() { return sc_core::sc_time_stamp().to_seconds(); }

// The dashboard's side: processEvents pulls every due event, logging when;
// "ticks" answers a count the test sets; messages are kept.
struct Partner {
    // The call number tells events drained together from events that each had a processEvents call
    // of their own.
    struct Pulled {
        uint64_t at; // simulated time in ps
        int call;    // which processEvents call
        VisEvent event;
    };
    struct Message {
        int severity;
        std::string text;
    };

    // The callbacks hold this object's address, so a Partner must stay where it was built.
    // Instance keeps it behind a unique_ptr for that reason.
    Partner()
    {
        control.processEvents.bind<&Partner::processEvents>(this);
        ticks.getValue.bind<&Partner::getValue>(this);
        parent.message.bind<&Partner::message>(this);
    }
    // Called by the recorder when events are due. It drains until getEvent answers false, so
    // events with equal stamps land in one call and share its number.
    void processEvents()
    {
        ++calls;
        VisEvent e;
        while (control.getEvent(&e))
            pulled.push_back({sc_core::sc_time_stamp().value(), calls, e});
    }
    uint64_t getValue() { return count; }
    void message(const std::string& text, int severity) { messages.push_back({severity, text}); }

    // The default empty filter is found in every text, so texts(severity) returns all messages of
    // that severity.
    std::vector<std::string> texts(int severity, const std::string& containing = "") const
    {
        std::vector<std::string> found;
        for (const Message& m : messages)
            if (m.severity == severity && m.text.find(containing) != std::string::npos)
                found.push_back(m.text);
        return found;
    }

    IoT_Velmora_NMS::VisEventRecorderProtocol_03 control;
    IoT_Velmora_NMS::InstructionCount_03 ticks;
    ke::KEControlProtocol parent;
    uint64_t count = 0;
    int calls = 0;
    std::vector<Pulled> pulled;
    std::vector<Message> messages;
};

class RecorderScenario : public ::testing::Test {
protected:
    // The mapping goes into the registry before a test makes a recorder, because the recorder's
    // constructor is given env.context.
    void SetUp() override
    {
        mapping = vyt_test::start_scheduler();
        ASSERT_NE(mapping, nullptr);
        env.registry.components["scheduler"] = mapping;
        // mkdtemp overwrites the X's in place, so the pattern has to be a writable array. Each
        // test gets a folder of its own.
        char pattern[] = "/tmp/velmora_recorder_XXXXXX";
        folder = mkdtemp(pattern);
    }
    // Recorders are terminated, then destroyed, and only then are their files removed. rmdir takes
    // only an empty folder, so a test that writes a file under a new name must add that name to
    // the list. Some tests have terminated their recorder already, and it is then terminated a
    // second time here.
    void TearDown() override
    {
        for (auto& r : recorders)
            r.partner->parent.terminate();
        recorders.clear();
        for (const char* name : {"a.rec", "b.rec", "f.rec"})
            std::remove(path(name).c_str());
        rmdir(folder.c_str());
    }
    std::string path(const std::string& name) const { return folder + "/" + name; }

    // Members are destroyed in reverse order, so the partner goes before the recorder it is
    // connected to.
    struct Instance {
        std::unique_ptr<Component__VisEventRecorder> recorder;
        std::unique_ptr<Partner> partner;
    };

    // A recorder with its partner, interconnected and initialised.
    Instance& make(const ke::Params& params)
    {
        Instance instance;
        instance.partner.reset(new Partner());
        // The number is the count of recorders made so far. Expected messages that begin with
        // "recorder0:" therefore hold only for the first recorder of a test.
        instance.recorder.reset(new Component__VisEventRecorder(
            ("top:recorder" + std::to_string(recorders.size())).c_str(), &env.context, params));
        Partner& p = *instance.partner;
        // All three ports are connected before interconnect() and init() run below.
        p.control.connect(*instance.recorder->findPort("control"));
        p.ticks.connect(*instance.recorder->findPort("ticks"));
        p.parent.connect(*instance.recorder->findPort("$control"));
        // The move takes only the pointers along; p refers to the Partner on the heap and stays
        // valid.
        recorders.push_back(std::move(instance));
        p.parent.interconnect();
        p.parent.init();
        // This refers to a vector element, which a later make() may relocate. A reference to the
        // Partner itself survives that.
        return recorders.back();
    }
    // An empty name switches that side off. Parameters not set here, such as recordingTimeBase,
    // keep their defaults.
    static ke::Params files(const std::string& recording, const std::string& playback, const char* verbose = "0")
    {
        ke::Params params;
        params["recordingFileName"] = recording;
        params["playbackFileName"] = playback;
        params["verbose"] = verbose;
        return params;
    }
    // Takes an absolute simulated time, not a duration. A time already reached is skipped, so two
    // events can be put at the same moment.
    void runTo(double seconds)
    {
        const double left = seconds - nowSeconds();
        if (left > 0)
            sc_core::sc_start(sc_core::sc_time(left, sc_core::SC_SEC));
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // recorder opens the file.
    void writeFile(const std::string& name, const std::string& text)
    {
        std::ofstream(path(name), std::ios::binary) << text;
    }

    fakeenv::Environment env;
    vyt::scheduler_mapping* mapping = nullptr;
    std::string folder;
    std::vector<Instance> recorders;
};

TEST_F(RecorderScenario, ARecordingReplaysAtItsStampsInOrder)
{
    Instance& rec = make(files(path("a.rec"), "", "0"));
    Partner& writer = *rec.partner;
    writer.parent.reset(0);
    const VisEvent events[] = {keyEvent(VisEvent::KEYDOWN, 1), keyEvent(VisEvent::KEYUP, 1),
                               keyEvent(VisEvent::KEYDOWN, 2), keyEvent(VisEvent::QUIT, 0)};
    // The repeated 2.5 ms gives two equal stamps. At 10 ns a tick, 40 s is 4000000000 ticks, more
    // than three periods of 0x40000000 (3221225472 in all), so the last stamp is right only if the
    // recorder carries whole periods along.
    const double times[] = {0.001, 0.0025, 0.0025, 40.0};
    for (int i = 0; i < 4; ++i) {
        runTo(times[i]);
        // A different count for each event shows that the recorder asks for it when the event is
        // put.
        writer.count = 1000u * (i + 1);
        writer.control.putEvent(&events[i]);
    }
    runTo(41.0);
    // The closing Z line is written here; without terminate() the file ends at the last event.
    writer.parent.terminate();
    const std::vector<std::string> lines = linesOf(readFile(path("a.rec")));
    // Four header lines, four events and the Z line.
    ASSERT_EQ(9u, lines.size());
    EXPECT_EQ("T 100000000 # timebase 1/N seconds for 1Hz master clock", lines[3]);
    // A stamp is the elapsed ticks of the running period, one less.
    std::vector<uint64_t> stamps;
    for (int i = 0; i < 4; ++i) {
        unsigned long long stamp = 0, count = 0;
        ASSERT_EQ(2, std::sscanf(lines[4 + i].c_str(), "E %llu %llu", &stamp, &count)) << lines[4 + i];
        EXPECT_EQ(1000u * (i + 1), count);
        stamps.push_back(stamp);
    }
    // 1 ms is 100000 ticks of 10 ns, so the stamp is 99999.
    EXPECT_EQ(uint64_t(times[0] * 1e8) - 1, stamps[0]);
    EXPECT_EQ(stamps[1], stamps[2]);
    EXPECT_GT(stamps[3], 3ull * 0x40000000u) << "beyond three recording periods";
    unsigned long long end = 0;
    ASSERT_EQ(1, std::sscanf(lines[8].c_str(), "Z %llu # simulation terminated", &end)) << lines[8];
    EXPECT_GE(end, stamps[3]);
    EXPECT_LE(end, 4100000000ull) << "41 s of 10 ns";

    // The second run replays: stamps are ticks of the playback clock.
    const uint64_t start = sc_core::sc_time_stamp().value();
    // The recording run has already used up 41 s of simulated time, so replay times are measured
    // from start. Verbose is 2 because the long waits are counted below.
    Instance& play = make(files("", path("a.rec"), "2"));
    Partner& reader = *play.partner;
    reader.parent.reset(0);
    runTo(nowSeconds() + 41.0);
    ASSERT_EQ(4u, reader.pulled.size());
    // A stamp of 99999 comes back 999990000 ps after start, which is one tick short of the 1 ms at
    // which it was put.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(events[i].eventType, reader.pulled[i].event.eventType) << i;
        EXPECT_EQ(events[i].keysym, reader.pulled[i].event.keysym) << i;
        // 10 ns per stamp unit.
        EXPECT_EQ(stamps[i] * 10000u, reader.pulled[i].at - start) << i;
    }
    EXPECT_EQ(reader.pulled[1].call, reader.pulled[2].call) << "equal stamps in one call";
    EXPECT_NE(reader.pulled[0].call, reader.pulled[1].call);
    // The gap from 2.5 ms to 40 s is not covered by one wait: three end without an event. They do
    // not call processEvents, so four events, two of them together, make just three calls.
    EXPECT_EQ(3u, reader.texts(Info, "long wait, no event").size());
    EXPECT_EQ(3, reader.calls);
}

TEST_F(RecorderScenario, ARecordAtZeroIsEmittedDuringReset)
{
    // With T 1000 a unit is 1 ms. The stamp 0 is due at once, the stamp 5 after 5 ms.
    writeFile("f.rec", "T 1000\nE 0 0 KEYDOWN 0x1c 0 0 0 0 0 NULL\nE 5 0 KEYUP 0x1c 0 0 0 0 0 NULL\n");
    Instance& play = make(files("", path("f.rec"), "1"));
    play.partner->parent.reset(0);
    // No sc_start has run yet, so reset() itself must have called processEvents.
    ASSERT_EQ(1u, play.partner->pulled.size()) << "before the simulation runs";
    // Verbose 1: one PLAY line per event handed out.
    const auto played = play.partner->texts(Info, ": PLAY[");
    ASSERT_EQ(1u, played.size());
    // The number after "i=" is the partner's current count, here 0; the rest is the record printed
    // again in fixed columns.
    EXPECT_EQ("recorder0: PLAY[  0]: i=         0 E          0          0 KEYDOWN         0x1c    0    0    0    0 0 "
              "NULL\n",
              played[0]);
    EXPECT_EQ(28, play.partner->pulled[0].event.keysym);
    runTo(0.01);
    ASSERT_EQ(2u, play.partner->pulled.size());
    // Compared without subtracting a start, so this relies on the reset having happened at
    // simulated time 0.
    EXPECT_EQ(sc_core::sc_time(5, sc_core::SC_MS).value(), play.partner->pulled[1].at);
}

TEST_F(RecorderScenario, NullAndTypeZeroEventsAreNotRecorded)
{
    Instance& rec = make(files(path("a.rec"), ""));
    rec.partner->parent.reset(0);
    // The keysym is set so that only the type of zero can be the reason for dropping the event.
    const VisEvent none = keyEvent(0, 5);
    rec.partner->control.putEvent(nullptr);
    rec.partner->control.putEvent(&none);
    // Just the header: no event was written, and no Z line either, as terminate() has not run. The
    // header can be read while the recorder is still active.
    EXPECT_EQ(4u, linesOf(readFile(path("a.rec"))).size());
}

TEST_F(RecorderScenario, InstructionCountDifferencesAreReportedWhenTheyExceedAllBefore)
{
    // The partner's count stays 0, so the differences are 300, 301, 301 and 302. The 300 goes
    // unreported, the first 301 is reported, the second is no larger than the one before, and 302
    // is reported again.
    writeFile("f.rec", "E 0 300 KEYDOWN 0 0 0 0 0 0 NULL\nE 0 301 KEYDOWN 0 0 0 0 0 0 NULL\n"
                       "E 0 301 KEYDOWN 0 0 0 0 0 0 NULL\nE 0 302 KEYDOWN 0 0 0 0 0 0 NULL\n");
    Instance& play = make(files("", path("f.rec")));
    play.partner->parent.reset(0);
    ASSERT_EQ(4u, play.partner->pulled.size());
    const auto reports = play.partner->texts(Info, "recorded/playback instruction counts differ by");
    ASSERT_EQ(2u, reports.size());
    EXPECT_EQ("recorder0: PLAY[  1]: recorded/playback instruction counts differ by 301 instructions: increase "
              "recordingTimeBase value and re-record: (i=         0 E          0        301 KEYDOWN         0x00    0 "
              "   0    0    0 0 NULL)\n",
              reports[0]);
    EXPECT_NE(std::string::npos, reports[1].find("differ by 302 instructions"));
}

TEST_F(RecorderScenario, WithoutATimeBaseRecordAUnitIsASecond)
{
    // Stamp 2 is therefore due at 2 s; with the 100000000 that recordingTimeBase defaults to, it
    // would be due after 20 ns.
    writeFile("f.rec", "E 2 0 KEYDOWN 0 0 0 0 0 0 NULL\n");
    Instance& play = make(files("", path("f.rec")));
    play.partner->parent.reset(0);
    runTo(3.0);
    ASSERT_EQ(1u, play.partner->pulled.size());
    EXPECT_EQ(sc_core::sc_time(2, sc_core::SC_SEC).value(), play.partner->pulled[0].at);
}

TEST_F(RecorderScenario, ASecondResetReplaysFromTheStartWithoutDuplicates)
{
    writeFile("f.rec", "T 1000\nE 0 0 KEYDOWN 0 0 0 0 0 0 NULL\nE 1 0 KEYUP 0 0 0 0 0 0 NULL\n");
    Instance& play = make(files("", path("f.rec")));
    play.partner->parent.reset(0);
    runTo(0.01);
    ASSERT_EQ(2u, play.partner->pulled.size());
    // This reset happens at 10 ms, so the second pass gives its events at 10 ms and 11 ms, before
    // the run ends at 20 ms.
    play.partner->parent.reset(0);
    // The list still holds two events, not four: a reset does not append the file to what was
    // loaded before.
    EXPECT_EQ(2u, play.recorder->getRecording().playbackList().size());
    runTo(0.02);
    // The partner's log is not cleared by a reset, so entries 2 and 3 belong to the second pass.
    ASSERT_EQ(4u, play.partner->pulled.size());
    EXPECT_EQ(VisEvent::KEYDOWN, play.partner->pulled[2].event.eventType);
    EXPECT_EQ(VisEvent::KEYUP, play.partner->pulled[3].event.eventType);
}

TEST_F(RecorderScenario, AnUnwritableFileIsReportedOnceWithItsReasonAtInitThenNoMore)
{
    // The folder "missing" is never created, so opening fails already during init(), inside
    // make().
    const std::string file = path("missing/a.rec");
    Instance& rec = make(files(file, ""));
    const auto errors = rec.partner->texts(Error, "appendToFile(): error while opening file '" + file + "'");
    ASSERT_EQ(1u, errors.size());
    EXPECT_NE(std::string::npos, errors[0].find("for mode 'wb': No such file or directory, disabling recording"))
        << errors[0];
    rec.partner->parent.reset(0);
    const VisEvent key = keyEvent(VisEvent::KEYDOWN, 1);
    rec.partner->control.putEvent(&key);
    rec.partner->parent.terminate();
    // Counts errors of any text, so reset, an event and terminate must all have stayed silent.
    EXPECT_EQ(1u, rec.partner->texts(Error).size());
}

TEST_F(RecorderScenario, OneFileForRecordingAndPlaybackKeepsThePlayback)
{
    const std::string text = "T 1000\nE 0 0 KEYDOWN 0 0 0 0 0 0 NULL\n";
    writeFile("f.rec", text);
    // The same file under a second name.
    const std::string alias = folder + "/./f.rec";
    Instance& both = make(files(alias, path("f.rec")));
    ASSERT_EQ(1u, both.partner->texts(Error).size());
    EXPECT_EQ("recorder0: recordingFileName and playbackFileName name the same file '" + alias +
                  "', disabling recording\n",
              both.partner->texts(Error)[0]);
    both.partner->parent.reset(0);
    EXPECT_EQ(1u, both.partner->pulled.size());
    const VisEvent key = keyEvent(VisEvent::KEYDOWN, 1);
    both.partner->control.putEvent(&key);
    both.partner->parent.terminate();
    // Unchanged text means that neither a header, the event nor a Z line was written, and that
    // opening did not truncate the file.
    EXPECT_EQ(text, readFile(path("f.rec")));
}

TEST_F(RecorderScenario, ALargeTimeBaseReplaysAtItsRate)
{
    // 10^10 units per second, beyond 32 bits: a stamp of that many is 1 s.
    writeFile("f.rec", "T 10000000000\nE 10000000000 0 KEYDOWN 0 0 0 0 0 0 NULL\n");
    Instance& play = make(files("", path("f.rec")));
    play.partner->parent.reset(0);
    runTo(2.0);
    ASSERT_EQ(1u, play.partner->pulled.size());
    // A unit is 100 ps here, and 10000000000 of them make 1 s.
    EXPECT_EQ(sc_core::sc_time(1, sc_core::SC_SEC).value(), play.partner->pulled[0].at);
}

TEST_F(RecorderScenario, BothFilesEmptyNeitherWriteNorRead)
{
    Instance& idle = make(files("", ""));
    idle.partner->parent.reset(0);
    VisEvent e = keyEvent(VisEvent::KEYDOWN, 1);
    idle.partner->control.putEvent(&e);
    // e goes in as a KEYDOWN and must come out with type 0: getEvent clears the event even when it
    // has none to give.
    EXPECT_FALSE(idle.partner->control.getEvent(&e));
    EXPECT_EQ(0, e.eventType);
    runTo(0.1);
    EXPECT_TRUE(idle.partner->messages.empty());
}

// ---- the debug view ----

TEST_F(RecorderScenario, ParametersByIdAndTheFactoryDescription)
{
    Instance& r = make(files("", ""));
    // In the order of their ids: the id is 0x100000d0 plus the index, so verbose is 0x100000d3.
    const char* names[] = {"recordingFileName", "playbackFileName", "recordingTimeBase", "verbose",
                           "checkInstructionCount"};
    for (uint32_t i = 0; i < 5; ++i)
        EXPECT_EQ(0x100000d0u + i, r.recorder->getParameterId(names[i])) << names[i];
    int64_t value = 7;
    // This error is printed to standard output, not sent to the parent, so capturing starts before
    // the call.
    testing::internal::CaptureStdout();
    EXPECT_EQ(1, r.recorder->parameter_write_func(1, &value));
    EXPECT_EQ("error: Component__VisEventRecorder::parameter_write_func: undefined parameter id '0x00000001'\n",
              testing::internal::GetCapturedStdout());
    // Return codes checked here: 1 for an unknown id, 3 for a null value pointer, 0 for success.
    EXPECT_EQ(3, r.recorder->parameter_write_func(0x100000d3, nullptr));
    EXPECT_EQ(0, r.recorder->parameter_write_func(0x100000d3, &value));
    int64_t back = 0;
    EXPECT_EQ(0, r.recorder->parameter_read_func(0x100000d3, &back));
    EXPECT_EQ(7, back);

    ke::ComponentFactory* factory = IoT_Velmora_NMS::VisEventRecorder_GetFactory();
    ASSERT_NE(nullptr, factory);
    // Entry 0 describes the component itself; its children start at 1.
    const ke::InstanceInfo* own = factory->getInstanceInfo(0u);
    ASSERT_NE(nullptr, own);
    EXPECT_STREQ("VisEventRecorder", own->targetInfo->name);
    EXPECT_STREQ("Peripheral", own->targetInfo->classification);
    EXPECT_STREQ("Event recorder component for visualisation component (allows to playback and record interactive "
                 "GUI sessions).",
                 own->targetInfo->description);
    ASSERT_EQ(5u, own->parameterCount);
    for (uint32_t i = 0; i < 5; ++i) {
        EXPECT_STREQ(names[i], own->parameters[i].name);
        EXPECT_EQ(0x100000d0u + i, own->parameters[i].id);
    }
    EXPECT_STREQ("100000000", own->parameters[2].defaultText);
    EXPECT_STREQ("true", own->parameters[4].defaultText);
    // The children follow, the dividers without their multiplier.
    std::vector<std::string> paths;
    for (uint32_t i = 1; i < factory->getInstanceInfoCount(); ++i)
        paths.push_back(factory->getInstanceInfo(i)->instancePath);
    // recordingTimer and masterClock describe nothing of their own.
    EXPECT_EQ((std::vector<std::string>{"playbackTimer", "playbackTimer.timer", "playbackTimer.timer.thread",
                                        "playbackTimer.timer.thread_event", "playbackDivider", "recordingDivider"}),
              paths);
    const ke::InstanceInfo* divider = factory->getInstanceInfo("recordingDivider");
    ASSERT_NE(nullptr, divider);
    for (uint32_t i = 0; i < divider->parameterCount; ++i)
        EXPECT_STRNE("mul", divider->parameters[i].name);
    // Released last, after the final use of own and divider, which were obtained from the factory.
    factory->release();
}

TEST_F(RecorderScenario, TheRecordingDividerTakesTheTimeBase)
{
    ke::Params params = files(path("a.rec"), "");
    params["recordingTimeBase"] = "1000";
    Instance& rec = make(params);
    rec.partner->parent.reset(0);
    runTo(0.5);
    const VisEvent key = keyEvent(VisEvent::KEYDOWN, 1);
    rec.partner->control.putEvent(&key);
    // Four header lines and the event; the recorder has not been terminated, so there is no Z
    // line.
    const auto lines = linesOf(readFile(path("a.rec")));
    ASSERT_EQ(5u, lines.size());
    EXPECT_EQ("T 1000 # timebase 1/N seconds for 1Hz master clock", lines[3]);
    // 0.5 s at 1000 units a second is 500 ticks, so the stamp is 499. Finding the text at position
    // 0 means that the line starts with it.
    EXPECT_EQ(0u, lines[4].find("E        499 ")) << lines[4];
}

} // namespace
