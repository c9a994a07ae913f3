#pragma once
// The event recording file: region name tables, the writer of every record
// and the reader that turns a playback file into the playback list. Plain
// 8-bit text, one record per line ended by LF; '#' starts a comment:
//
//   H 0x00000000, <instance>, <ctime date>, <file> # version, instance, date, original_filename
//   T <N> # timebase 1/N seconds for 1Hz master clock
//   E <time> <count> <type> 0x<keysym> <rel_x> <rel_y> <abs_x> <abs_y> <button> <region>
//   Z <time> # simulation terminated
//
// Every line is written by its own open, write and close, so a recording is
// on disk after each event. Messages go to the owner's sink.

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "components/visualisation/vis_event.h"

class VisEventRecordingSink;

class VisEventRecording {
public:
    // One E record as read back.
    struct PlaybackRecord {
        uint64_t timestamp;
        uint64_t instructionCount;
        VisEvent event;
    };

    // `instanceName` begins the messages about the recording.
    VisEventRecording(VisEventRecordingSink& sink, const std::string& instanceName);

    // ---- region names ----

    // Sets the name's region and the region's name, replacing earlier ones.
    void registerVisRegion(VisRegion* region, const char* name);
    // Null when the name is unknown (`known` tells it apart from "NULL").
    VisRegion* regionByName(const std::string& name, bool* known = nullptr) const;
    // "NULL" when the region has no name.
    std::string nameByRegion(const VisRegion* region) const;

    // ---- the writer ----

    // The name of event type 0 to 6, null for any other.
    static const char* eventTypeName(int32_t type);
    // An E record with `suffix` ("\n" for the file, "" for a message), cut
    // at 4095 characters. An unknown type is reported and written "None".
    std::string formatEventRecord(uint64_t timestamp, uint64_t instructionCount, const VisEvent& event,
                                  const char* suffix);
    // Open in `mode` ("wb" or "ab"), write, close. A failed open, or data the
    // system refuses (a full disk, a file-size limit), is reported once with
    // its reason and clears recordingEnabled: later lines of that file are
    // not tried, until one in "wb" replaces it. So is a line that would take
    // the file past what a recording holds, the most the player takes:
    // every recording written plays. Each line leaves room for the end
    // record (writeEnd).
    void appendToFile(const std::string& path, const std::string& text, const char* mode);
    // The two comment lines, H and T: the first line creates the file; when
    // it fails the others are not tried.
    void writeHeader(const std::string& path, const std::string& relativeInstanceName, uint64_t timeBase,
                     std::time_t startedAt);
    void writeEnd(const std::string& path, uint64_t timestamp);

    bool isRecordingEnabled() const { return recordingEnabled_; }
    void setRecordingEnabled(bool enabled) { recordingEnabled_ = enabled; }

    // ---- the reader ----

    // Empty `path`: playback stays off and nothing is read. Otherwise the
    // list is emptied and refilled from the file; a file that cannot be
    // opened or read, holds a line of more than 64 KiB, is larger than
    // any recording or shows that it is no recording (past a few dozen
    // lines that are no record, more of them than records read) is
    // reported and disables playback (the list stays empty). Of the bad
    // lines the first few dozen are reported, then how many more there
    // were. A run out of memory ends the process (zv::exitOutOfMemory).
    void initPlayback(const std::string& path);
    // The text after the letter E of line `line`; appends what it reads
    // unless the record is malformed.
    void parseEventRecord(const std::string& file, int line, const char* text);
    // The text after the letter T; a valid number goes to the sink. A time
    // base of 0 (a bare T) is warned about and the rate in force stays.
    // False for a malformed record.
    bool parseTimeBaseRecord(const std::string& file, int line, const char* text);
    // The index of `name` among the type names (exact case), else 0 after
    // an error naming the file and line.
    int32_t eventTypeFromName(const std::string& file, int line, const std::string& name);

    bool isPlaybackEnabled() const { return playbackEnabled_; }
    void setPlaybackEnabled(bool enabled) { playbackEnabled_ = enabled; }
    const std::vector<PlaybackRecord>& playbackList() const { return playback_; }

private:
    // What a line of a playback file was: a record, a record with errors
    // (kept or not), or no record at all.
    enum class LineOutcome { good, bad, noRecord };

    // appendToFile, leaving `room` bytes within the bound after the line.
    void writeLine(const std::string& path, const std::string& text, const char* mode, size_t room);
    void say(int severity, const char* format, ...) __attribute__((format(printf, 3, 4)));
    void sayFormatted(int severity, const char* format, va_list args) __attribute__((format(printf, 3, 0)));
    // A message about a line of a playback file: counted, and not shown
    // past the bad lines that are reported.
    void lineMessage(int severity, const char* format, ...) __attribute__((format(printf, 3, 4)));
    // The lines of the opened file; false when it is not to be played.
    bool readPlayback(const std::string& path, std::FILE* file);
    LineOutcome dispatchLine(const std::string& file, int line, char* text);

    VisEventRecordingSink& sink_;
    std::string instanceName_;
    std::map<std::string, VisRegion*> regionByName_;
    std::map<uint64_t, std::string> nameByRegion_;
    std::vector<PlaybackRecord> playback_;
    bool recordingEnabled_ = false;
    bool writeFailed_ = false;
    // What the recording file holds, as written since its "wb" line.
    uint64_t recordedBytes_ = 0;
    bool playbackEnabled_ = false;
    bool lineQuiet_ = false;
    uint64_t lineMessages_ = 0;
};
