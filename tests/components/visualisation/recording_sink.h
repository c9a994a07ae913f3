/*
 * Test double for the recording sink interface: it stores what it receives in arrival order, for a
 * test to inspect afterwards.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "components/visualisation/vis_event_recording_sink.h"

// Keeps every message and every playback time base it is given.
class RecordingSink : public VisEventRecordingSink {
public:
    struct Message {
        int severity;
        std::string text;
    };
    void recordingMessage(int severity, const std::string& text) override { messages.push_back({severity, text}); }
    uint32_t recordingVerbosity() const override { return verbose; }
    void setPlaybackTimeBase(uint64_t ticksPerSecond) override { timeBases.push_back(ticksPerSecond); }

    // Matches the severity exactly, not as a threshold, and returns copies in arrival order.
    std::vector<std::string> texts(int severity) const
    {
        std::vector<std::string> found;
        for (const Message& m : messages)
            if (m.severity == severity)
                found.push_back(m.text);
        return found;
    }

    // A test sets this to choose what recordingVerbosity reports.
    uint32_t verbose = 0;
    std::vector<Message> messages;
    std::vector<uint64_t> timeBases;
};
