#pragma once

#include <cstdint>
#include <string>

// What the recording format needs of its owner: somewhere to send its
// messages (severity -1 error, 1 info), the verbosity level (0 quiet, 1
// normal, 2 and above even more) and the playback clock a T record sets.
class VisEventRecordingSink {
public:
    virtual ~VisEventRecordingSink() = default;
    virtual void recordingMessage(int severity, const std::string& text) = 0;
    virtual uint32_t recordingVerbosity() const = 0;
    virtual void setPlaybackTimeBase(uint64_t ticksPerSecond) = 0;
};
