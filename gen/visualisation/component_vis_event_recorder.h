#pragma once
// The dashboard's event recorder and player. Recording writes every input
// event the dashboard offers, stamped with simulated time and an instruction
// count, to a text file; playback loads such a file at reset and hands the
// events back at the same simulated times through processEvents and
// getEvent. Timestamps count units of 1/recordingTimeBase s: recordingTimer
// counts that rate from the 1 Hz master clock through recordingDivider; the
// playback file's T record sets playbackDivider, so that playbackTimer
// counts in the file's units. No thread or lock of its own: playback runs in
// playbackTimer's scheduler thread, a thread of the simulation.

#include "components/visualisation/vis_event_recording.h"
#include "components/visualisation/vis_event_recording_sink.h"
#include "framework/kelvor/kelvor_component.h"
#include "gen/ports/dashboard_ports.h"
#include "gen/ports/host_ports.h"
#include "gen/ports/signal_ports.h"
#include "gen/ports/timer_ports.h"
#include "host/named_file_uses.h"

#include <array>
#include <cstdint>
#include <string>

namespace ke {
class ComponentFactory;
struct DebugParameterRow;
struct DebugTable;
} // namespace ke

namespace IoT_Velmora_NMS {

// A new factory on every call (null when it cannot be allocated); the caller
// releases it.
ke::ComponentFactory* VisEventRecorder_GetFactory();

class Component__VisEventRecorder : public KelvorComponent, private VisEventRecordingSink {
public:
    // Every port of the component, in member order; its MT wrapper mirrors
    // the same set.
    struct Ports {
        InstructionCount_03 ticks;
        VisEventRecorderProtocol_03 control;
        TimerCallback_03 playbackTimerPort;
        TimerCallback_03 recordingTimerPort;
        TimerControl_03 recordingTimerControl;
        ClockRateControl_03 playbackRateControl;
    };

    // The external ports in publication order, ended by an empty entry.
    static std::array<PortEntry, 3> externalPorts(Ports& ports)
    {
        return {{slavePort("ticks", ports.ticks), slavePort("control", ports.control), PortEntry()}};
    }

    static const ke::DebugParameterRow parameterRows[];
    static const ke::DebugTable debugTable;
    static const ChildEntry children[];
    static const Connection wiring[];

    // The recording timer's period and the longest playback timer interval.
    static constexpr uint32_t defaultTimerInterval = 0x40000000;

    Component__VisEventRecorder(const char* name, ke::SimulationContext* context, const ke::Params& params);
    ~Component__VisEventRecorder() override;

    Ports& getPorts() { return ports_; }
    // The id of one of the five parameters, 0 for another name.
    uint32_t getParameterId(const std::string& name) const { return parameterIdFromName(name); }
    const VisEventRecording& getRecording() const { return recording_; }

protected:
    void onInit() override;
    void onReset(int level) override;
    void onTerminate() override;

private:
    // ---- VisEventRecorderProtocol ----
    bool getEvent(VisEvent* event);
    void putEvent(const VisEvent* event);
    void registerVisRegion(VisRegion* region, const char* name);

    // ---- timers ----
    uint32_t recordingTimerCallback();
    uint32_t playbackTimerCallback();

    void initRecording();
    // Whether the recording and the playback file are one existing file.
    bool recordingOverwritesPlayback() const;
    uint64_t currentRecordTime();
    void resetPlaybackPosition();
    void startPlayback();
    uint32_t scheduleNextPlayback();
    uint64_t instructionCount();

    // ---- VisEventRecordingSink ----
    void recordingMessage(int severity, const std::string& text) override;
    uint32_t recordingVerbosity() const override { return verbose_; }
    void setPlaybackTimeBase(uint64_t ticksPerSecond) override;

    Ports ports_;
    std::array<PortEntry, 5> internalPortTable_;
    TimerControl_03* playbackTimerControl_ = nullptr;

    // The parameters.
    std::string recordingFileName_;
    std::string playbackFileName_;
    // The two files as the run's uses; the recorder refuses its own pair
    // on one file itself (initRecording).
    zv::NamedFileUse recordingUse_;
    zv::NamedFileUse playbackUse_;
    uint64_t recordingTimeBase_ = 100000000;
    uint32_t verbose_ = 0;
    bool checkInstructionCount_ = true;

    VisEventRecording recording_;
    uint32_t timerInterval_ = defaultTimerInterval;
    uint64_t recordedTicks_ = 0;
    uint64_t lastRecordTime_ = 0;
    uint32_t playbackIndex_ = 0;
    uint64_t currentTimestamp_ = 0;
    uint64_t nextTimestamp_ = 0;
    uint64_t pendingWait_ = 0;
    int64_t minInstructionDelta_ = -300;
    int64_t maxInstructionDelta_ = 300;
};

} // namespace IoT_Velmora_NMS
