#include "gen/visualisation/component_vis_event_recorder.h"

#include <sys/stat.h>

#include <ctime>

#include "components/clocks/clock_divider_factory.h"
#include "components/clocks/scheduler_component_factory0.h"
#include "framework/debug_table.h"
#include "framework/parameter_file_use.h"
#include "framework/table_parameter_filter.h"
#include "gen/board/component_clock_timer_thread.h"
#include "gen/kit/debug_adaptor_rows.h"
#include "gen/kit/board_component_factory.h"
#include "host/text_utils.h"

namespace IoT_Velmora_NMS {

namespace {

constexpr int64_t fullMin = ke::fullRangeMinimum;
constexpr int64_t fullMax = ke::fullRangeMaximum;

const char kDescription[] = "Event recorder component for visualisation component (allows to playback and record "
                            "interactive GUI sessions).";
const char kMulDescription[] = "Clock Rate Multiplier. This parameter is not exposed via TUVO and can only be set "
                               "in Ponto";

const ke::FilterRow ParameterFilter_playbackDivider_of_ClockDivider_to_VisEventRecorder[] = {
    {"mul", 0x9000000f, eslapi::TUVO_PARAM_INT, kMulDescription, fullMin, fullMax, 1, "1", false},
    {nullptr, 0, 0, nullptr, 0, 0, 0, nullptr, false},
};
const ke::FilterRow ParameterFilter_recordingDivider_of_ClockDivider_to_VisEventRecorder[] = {
    {"mul", 0x5000000f, eslapi::TUVO_PARAM_INT, kMulDescription, fullMin, fullMax, 1, "1", false},
    {nullptr, 0, 0, nullptr, 0, 0, 0, nullptr, false},
};

const ke::ChildValue playbackDividerValues[] = {ke::fixedU64("mul", 1), ke::endOfValues()};
const ke::ChildValue recordingDividerValues[] = {
    ke::boundTo("mul", "recordingTimeBase", ke::ChildValueForm::U64),
    ke::endOfValues(),
};

} // namespace

const ke::DebugParameterRow Component__VisEventRecorder::parameterRows[] = {
    {0x100000d0, "recordingFileName",
     ke::parameterMember<&Component__VisEventRecorder::recordingFileName_>(),
     "recording filename (empty string disables recording)", 0, "", fullMin, fullMax, false, false},
    {0x100000d1, "playbackFileName", ke::parameterMember<&Component__VisEventRecorder::playbackFileName_>(),
     "playback filename (empty string disables playback)", 0, "", fullMin, fullMax, false, false},
    {0x100000d2, "recordingTimeBase", ke::parameterMember<&Component__VisEventRecorder::recordingTimeBase_>(),
     "timebase in 1/s (relative to the master clock (e.g. 100000000 means 10 nanoseconds resolution simulated "
     "time for a 1Hz master clock)) to be used for recording (higher values -> higher time resolution, playback "
     "time base is always taken from the playback file)",
     100000000, "100000000", fullMin, fullMax, false, false, true},
    {0x100000d3, "verbose", ke::parameterMember<&Component__VisEventRecorder::verbose_>(),
     "enable verbose messages (1=normal, 2=even more)", 0, "0", fullMin, fullMax, true, false, true},
    {0x100000d4, "checkInstructionCount",
     ke::parameterMember<&Component__VisEventRecorder::checkInstructionCount_>(),
     "check instruction count in recording file against actual instruction count during playback", 1, "true",
     fullMin, fullMax, true, false},
    {0, nullptr, {}, nullptr, 0, nullptr, 0, 0, false, false},
};

const ke::DebugTable Component__VisEventRecorder::debugTable = {"VisEventRecorder", nullptr, parameterRows, nullptr};

const KelvorComponent::ChildEntry Component__VisEventRecorder::children[] = {
    {"playbackTimer", &ClockTimerThread_GetFactory, nullptr, nullptr},
    {"playbackDivider", &ke::ClockDividerFactory_new,
     &ke::makeTableFilter<ParameterFilter_playbackDivider_of_ClockDivider_to_VisEventRecorder>, playbackDividerValues},
    {"recordingTimer", &ke::SchedulerComponentFactory0_new<ke::ClockTimer>, nullptr, nullptr},
    {"recordingDivider", &ke::ClockDividerFactory_new,
     &ke::makeTableFilter<ParameterFilter_recordingDivider_of_ClockDivider_to_VisEventRecorder>,
     recordingDividerValues},
    {"masterClock", &ke::SchedulerComponentFactory0_new<ke::MasterClock>, nullptr, nullptr},
    {nullptr, nullptr, nullptr, nullptr},
};

const KelvorComponent::Connection Component__VisEventRecorder::wiring[] = {
    {"masterClock.clk_out", "playbackDivider.clk_in", 1},
    {"playbackDivider.clk_out", "playbackTimer.clk_in", 1},
    {"playbackTimer.timer_callback", "playbackTimerPort", 1},
    {"masterClock.clk_out", "recordingDivider.clk_in", 1},
    {"recordingDivider.clk_out", "recordingTimer.clk_in", 1},
    {"recordingTimer.timer_callback", "recordingTimerPort", 1},
    {"recordingTimerControl", "recordingTimer.timer_control", 1},
    {"playbackRateControl", "playbackDivider.rate", 1},
    {nullptr, nullptr, 0},
};

Component__VisEventRecorder::Component__VisEventRecorder(const char* name, ke::SimulationContext* context,
                                                         const ke::Params& params)
    : KelvorComponent(name, context, params, nullptr, &debugTable),
      internalPortTable_{{slavePort("playbackTimerPort", ports_.playbackTimerPort),
                          slavePort("recordingTimerPort", ports_.recordingTimerPort),
                          masterPort("recordingTimerControl", ports_.recordingTimerControl),
                          masterPort("playbackRateControl", ports_.playbackRateControl), PortEntry()}},
      recording_(*this, getName())
{
    setDebugAdaptorSettings(Component__VisEventRecorder_TUVO);
    takeParameterDescriptions(&VisEventRecorder_GetFactory);
    createChildren(children);
    ports_.control.getEvent.bind<&Component__VisEventRecorder::getEvent>(this);
    ports_.control.putEvent.bind<&Component__VisEventRecorder::putEvent>(this);
    ports_.control.registerVisRegion.bind<&Component__VisEventRecorder::registerVisRegion>(this);
    ports_.playbackTimerPort.signal.bind<&Component__VisEventRecorder::playbackTimerCallback>(this);
    ports_.recordingTimerPort.signal.bind<&Component__VisEventRecorder::recordingTimerCallback>(this);
    publishPorts(externalPorts(ports_).data());
    setInternalPorts(internalPortTable_.data());
    wirePorts(wiring);
    // Started directly on the child's own port: nothing of the recorder is wired to it.
    playbackTimerControl_ = dynamic_cast<TimerControl_03*>(findPortByPath("playbackTimer.timer_control"));
    applyParameterValues();
    if (!recordingFileName_.empty())
        recordingUse_ = ke::parameterFileUse(*this, "recordingFileName", recordingFileName_,
                                             zv::NamedFileRole::Output, this);
    if (!playbackFileName_.empty())
        playbackUse_ =
            ke::parameterFileUse(*this, "playbackFileName", playbackFileName_, zv::NamedFileRole::Input, this);
}

Component__VisEventRecorder::~Component__VisEventRecorder() = default;

// ---- phases ----

void Component__VisEventRecorder::onInit()
{
    initChildren();
    timerInterval_ = defaultTimerInterval;
    initRecording();
    recording_.registerVisRegion(nullptr, "NULL");
    minInstructionDelta_ = -300;
    maxInstructionDelta_ = 300;
}

void Component__VisEventRecorder::onReset(int level)
{
    resetChildren(level);
    recording_.initPlayback(playbackFileName_);
    resetPlaybackPosition();
    if (recording_.isRecordingEnabled())
        ports_.recordingTimerControl.set(timerInterval_);
    startPlayback();
}

void Component__VisEventRecorder::onTerminate()
{
    terminateChildren();
    if (recording_.isRecordingEnabled())
        recording_.writeEnd(recordingFileName_, currentRecordTime());
}

// ---- recording ----

bool Component__VisEventRecorder::recordingOverwritesPlayback() const
{
    if (recordingFileName_.empty() || playbackFileName_.empty())
        return false;
    struct stat recorded {};
    struct stat played {};
    if (stat(recordingFileName_.c_str(), &recorded) != 0 || stat(playbackFileName_.c_str(), &played) != 0)
        return false;
    return recorded.st_dev == played.st_dev && recorded.st_ino == played.st_ino;
}

void Component__VisEventRecorder::initRecording()
{
    recordedTicks_ = 0;
    lastRecordTime_ = 0;
    recording_.setRecordingEnabled(!recordingFileName_.empty());
    if (!recording_.isRecordingEnabled())
        return;
    // Truncating the file that reset is about to replay would lose the input.
    if (recordingOverwritesPlayback()) {
        messagef(Error, "%s: recordingFileName and playbackFileName name the same file '%s', disabling recording\n",
                 getName().c_str(), zv::echoText(recordingFileName_).c_str());
        recording_.setRecordingEnabled(false);
        return;
    }
    messagef(Info, "%s: recording to file '%s' enabled\n", getName().c_str(),
             zv::echoText(recordingFileName_).c_str());
    recording_.writeHeader(recordingFileName_, ke::getRelativeHierarchicalName(*this), recordingTimeBase_,
                           std::time(nullptr));
}

uint64_t Component__VisEventRecorder::currentRecordTime()
{
    const uint32_t remaining = ports_.recordingTimerControl.remaining();
    // Recordings already made rely on this rule, the one less included; the
    // player reads their stamps as tick counts by the same rule.
    const uint32_t elapsed = remaining == timerInterval_ ? 0u : timerInterval_ - remaining - 1u;
    const uint64_t timestamp = recordedTicks_ + elapsed;
    if (timestamp < lastRecordTime_)
        messagef(Error, "%s: reverse timeflow: %llu < %llu (but should be >=)\n", getName().c_str(),
                 static_cast<unsigned long long>(timestamp), static_cast<unsigned long long>(lastRecordTime_));
    lastRecordTime_ = timestamp;
    return timestamp;
}

uint64_t Component__VisEventRecorder::instructionCount() { return ports_.ticks.getValue(); }

void Component__VisEventRecorder::putEvent(const VisEvent* event)
{
    if (!recording_.isRecordingEnabled() || event == nullptr || event->eventType == 0)
        return;
    const uint64_t timestamp = currentRecordTime();
    const uint64_t count = instructionCount();
    recording_.appendToFile(recordingFileName_, recording_.formatEventRecord(timestamp, count, *event, "\n"), "ab");
}

void Component__VisEventRecorder::registerVisRegion(VisRegion* region, const char* name)
{
    recording_.registerVisRegion(region, name);
}

uint32_t Component__VisEventRecorder::recordingTimerCallback()
{
    recordedTicks_ += timerInterval_;
    return timerInterval_;
}

// ---- playback ----

void Component__VisEventRecorder::resetPlaybackPosition()
{
    playbackIndex_ = 0;
    currentTimestamp_ = 0;
    nextTimestamp_ = 0;
    pendingWait_ = 0;
}

void Component__VisEventRecorder::startPlayback()
{
    if (!recording_.isPlaybackEnabled())
        return;
    uint32_t interval = scheduleNextPlayback();
    if (interval == 0) {
        if (!recording_.isPlaybackEnabled())
            return;
        // The first records are due at 0: emitted before the simulation runs.
        interval = playbackTimerCallback();
        if (interval == 0)
            return;
    }
    if (!recording_.isPlaybackEnabled())
        return;
    if (verbose_ >= 2)
        messagef(Info, "%s: starting playback timer (interval=%u)\n", getName().c_str(), interval);
    if (playbackTimerControl_ != nullptr)
        playbackTimerControl_->set(interval);
}

uint32_t Component__VisEventRecorder::scheduleNextPlayback()
{
    const auto& list = recording_.playbackList();
    if (playbackIndex_ >= list.size()) {
        recording_.setPlaybackEnabled(false);
        return 0;
    }
    const uint64_t due = list[playbackIndex_].timestamp;
    const uint64_t difference = due - nextTimestamp_;
    nextTimestamp_ = due;
    if (difference <= timerInterval_) {
        pendingWait_ = 0;
        return static_cast<uint32_t>(difference);
    }
    pendingWait_ = difference - timerInterval_;
    return timerInterval_;
}

uint32_t Component__VisEventRecorder::playbackTimerCallback()
{
    if (pendingWait_ != 0) {
        const uint64_t wait = pendingWait_ < timerInterval_ ? pendingWait_ : timerInterval_;
        pendingWait_ -= wait;
        if (verbose_ >= 2)
            messagef(Info, "%s: playbackTimerCallback: restarting timer (interval=%u, long wait, no event)\n",
                     getName().c_str(), static_cast<uint32_t>(wait));
        return static_cast<uint32_t>(wait);
    }
    currentTimestamp_ = nextTimestamp_;
    if (verbose_ >= 2)
        messagef(Info, "%s: playbackTimerCallback: emitting messages for timestamp %llu\n", getName().c_str(),
                 static_cast<unsigned long long>(currentTimestamp_));
    ports_.control.processEvents();
    currentTimestamp_ = ~uint64_t(0);
    const uint32_t interval = scheduleNextPlayback();
    if (verbose_ >= 2)
        messagef(Info, "%s: playbackTimerCallback: restarting timer (interval=%u)\n", getName().c_str(), interval);
    return interval;
}

bool Component__VisEventRecorder::getEvent(VisEvent* event)
{
    if (event == nullptr)
        return false;
    *event = VisEvent{};
    const auto& list = recording_.playbackList();
    if (!recording_.isPlaybackEnabled() || playbackIndex_ >= list.size() ||
        list[playbackIndex_].timestamp != currentTimestamp_)
        return false;
    const VisEventRecording::PlaybackRecord& record = list[playbackIndex_];
    *event = record.event;
    const bool verbose = verbose_ != 0;
    if (verbose || checkInstructionCount_) {
        const uint64_t count = instructionCount();
        const std::string text =
            recording_.formatEventRecord(currentTimestamp_, record.instructionCount, record.event, "");
        if (verbose)
            messagef(Info, "%s: PLAY[%3d]: i=%10llu %s\n", getName().c_str(), static_cast<int>(playbackIndex_),
                     static_cast<unsigned long long>(count), text.c_str());
        if (checkInstructionCount_) {
            const int64_t delta = static_cast<int64_t>(record.instructionCount - count);
            if (delta < minInstructionDelta_ || delta > maxInstructionDelta_) {
                messagef(Info,
                         "%s: PLAY[%3d]: recorded/playback instruction counts differ by %lld instructions: increase "
                         "recordingTimeBase value and re-record: (i=%10llu %s)\n",
                         getName().c_str(), static_cast<int>(playbackIndex_), static_cast<long long>(delta),
                         static_cast<unsigned long long>(count), text.c_str());
                if (delta < minInstructionDelta_)
                    minInstructionDelta_ = delta;
                if (delta > maxInstructionDelta_)
                    maxInstructionDelta_ = delta;
            }
        }
    }
    ++playbackIndex_;
    return true;
}

// ---- the recording's sink ----

void Component__VisEventRecorder::recordingMessage(int severity, const std::string& text)
{
    message(text, severity);
}

void Component__VisEventRecorder::setPlaybackTimeBase(uint64_t ticksPerSecond)
{
    // A rate beyond 32 bits goes whole, so the file replays at the rate it was made with.
    if (ticksPerSecond <= 0xFFFFFFFFu)
        ports_.playbackRateControl.set(static_cast<uint32_t>(ticksPerSecond), 1);
    else
        ports_.playbackRateControl.set64(ticksPerSecond, 1);
}

// ---- factory ----

ke::ComponentFactory* VisEventRecorder_GetFactory()
{
    static const eslapi::TUVOTargetInfo_t info = boardTargetInfo("VisEventRecorder", kDescription, "Peripheral");
    return newBoardFactory<Component__VisEventRecorder>(info, Component__VisEventRecorder::debugTable,
                                                        Component__VisEventRecorder::children);
}

} // namespace IoT_Velmora_NMS
