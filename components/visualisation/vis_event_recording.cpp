#include "components/visualisation/vis_event_recording.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "components/visualisation/vis_event_recording_sink.h"
#include "host/bounded_text_reader.h"
#include "host/named_file_open.h"
#include "host/out_of_memory.h"
#include "host/text_utils.h"

namespace {

constexpr int Error = -1;
constexpr int Warning = 0;
constexpr int Info = 1;

// Formatted records and read lines are cut at this many characters.
constexpr size_t lineLimit = 4095;

// The most a recording holds, some 900,000 events as the recorder writes
// them (hours of moving the mouse): the recorder stops at it, saying so,
// and the player takes every file up to it. A file past it is none the
// recorder wrote (perhaps one that never ends) and is not played.
constexpr size_t recordingLimit = 64u << 20;

// The room every line but the end record leaves for it, so a recording
// stopped at the bound still ends within it.
constexpr size_t endRecordRoom = sizeof("Z  # simulation terminated\n") - 1 + 20;

// Of a file's bad lines the first few dozen are reported, then how many
// more there were. More lines than that which are no record at all, and
// more of them than records, show that the file is no recording: reading
// stops there.
constexpr uint64_t reportedBadLines = 32;

// A user's text (a file name, a record) as a message shows it.
std::string shown(const std::string& text) { return zv::echoText(text); }

const char* const typeNames[] = {"None", "KEYDOWN", "KEYUP", "MOUSEBUTTONDOWN", "MOUSEBUTTONUP", "MOUSEMOTION", "QUIT"};
constexpr int32_t typeCount = sizeof(typeNames) / sizeof(typeNames[0]);

const char* skipBlanks(const char* p)
{
    while (*p != '\0' && std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    return p;
}

// C base-0 notation; no digits reads as 0 and consumes nothing, overflow
// gives all ones.
uint64_t readUnsigned64(const char*& p)
{
    char* end = nullptr;
    errno = 0;
    const unsigned long long value = std::strtoull(p, &end, 0);
    p = end;
    return value;
}

// The same, saturating at the ends of the signed 32-bit range.
int32_t readSigned32(const char*& p)
{
    char* end = nullptr;
    const long long value = std::strtoll(p, &end, 0);
    p = end;
    if (value < INT32_MIN)
        return INT32_MIN;
    if (value > INT32_MAX)
        return INT32_MAX;
    return static_cast<int32_t>(value);
}

bool isNameCharacter(char c, bool underscore)
{
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || (underscore && c == '_');
}

std::string readRun(const char*& p, bool underscore)
{
    const char* start = p;
    while (isNameCharacter(*p, underscore))
        ++p;
    return std::string(start, p);
}

} // namespace

VisEventRecording::VisEventRecording(VisEventRecordingSink& sink, const std::string& instanceName)
    : sink_(sink), instanceName_(instanceName)
{
}

void VisEventRecording::say(int severity, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    sayFormatted(severity, format, args);
    va_end(args);
}

void VisEventRecording::sayFormatted(int severity, const char* format, va_list args)
{
    char buffer[lineLimit * 2 + 512];
    std::vsnprintf(buffer, sizeof buffer, format, args);
    sink_.recordingMessage(severity, buffer);
}

// ---- region names ----

void VisEventRecording::registerVisRegion(VisRegion* region, const char* name)
{
    const std::string text = name != nullptr ? name : "";
    regionByName_[text] = region;
    nameByRegion_[reinterpret_cast<uintptr_t>(region)] = text;
}

VisRegion* VisEventRecording::regionByName(const std::string& name, bool* known) const
{
    const auto it = regionByName_.find(name);
    if (known != nullptr)
        *known = it != regionByName_.end();
    return it != regionByName_.end() ? it->second : nullptr;
}

std::string VisEventRecording::nameByRegion(const VisRegion* region) const
{
    const auto it = nameByRegion_.find(reinterpret_cast<uintptr_t>(region));
    return it != nameByRegion_.end() ? it->second : std::string("NULL");
}

// ---- the writer ----

const char* VisEventRecording::eventTypeName(int32_t type)
{
    return type >= 0 && type < typeCount ? typeNames[type] : nullptr;
}

std::string VisEventRecording::formatEventRecord(uint64_t timestamp, uint64_t instructionCount,
                                                 const VisEvent& event, const char* suffix)
{
    const char* type = eventTypeName(event.eventType);
    if (type == nullptr) {
        say(Error, "%s: formatEventRecord(): unknown type %d\n", instanceName_.c_str(), event.eventType);
        type = typeNames[0];
    }
    const std::string region = nameByRegion(event.region);
    char buffer[lineLimit + 1];
    std::snprintf(buffer, sizeof buffer, "E %10llu %10llu %-15s 0x%02x %4d %4d %4d %4d %d %s%s",
                  static_cast<unsigned long long>(timestamp), static_cast<unsigned long long>(instructionCount),
                  type, static_cast<uint32_t>(event.keysym), event.rel_x, event.rel_y, event.abs_x, event.abs_y,
                  event.button, region.c_str(), suffix);
    return buffer;
}

void VisEventRecording::appendToFile(const std::string& path, const std::string& text, const char* mode)
{
    writeLine(path, text, mode, endRecordRoom);
}

void VisEventRecording::writeLine(const std::string& path, const std::string& text, const char* mode, size_t room)
{
    // A recording that lost a line takes no later one: it would read back
    // as whole. Replacing the file starts afresh.
    if (mode[0] == 'w') {
        writeFailed_ = false;
        recordedBytes_ = 0;
    }
    if (writeFailed_)
        return;
    // Past the bound the player would refuse the whole file: it ends here,
    // playable, and says so once.
    if (recordedBytes_ + text.size() + room > recordingLimit) {
        say(Error, "%s: appendToFile(): file '%s' holds %zu MiB, the most a recording holds, disabling recording\n",
            instanceName_.c_str(), shown(path).c_str(), recordingLimit >> 20);
        recordingEnabled_ = false;
        writeFailed_ = true;
        return;
    }
    std::string reason;
    std::FILE* file = zv::openNamedStream(path, mode, reason);
    if (file == nullptr) {
        // Said once: the lines after it are not tried, as after a refused write.
        say(Error, "%s: appendToFile(): error while opening file '%s' for mode '%s': %s, disabling recording\n",
            instanceName_.c_str(), shown(path).c_str(), mode, reason.c_str());
        recordingEnabled_ = false;
        writeFailed_ = true;
        return;
    }
    // The last line is written at the end of the run, in hand: a FIFO's
    // stalled reader holds it only until a second end signal.
    if (!zv::writeAndCloseNamedStream(file, text.data(), text.size(), path, reason)) {
        say(Error, "%s: appendToFile(): error while writing file '%s' for mode '%s': %s, disabling recording\n",
            instanceName_.c_str(), shown(path).c_str(), mode, reason.c_str());
        recordingEnabled_ = false;
        writeFailed_ = true;
        return;
    }
    recordedBytes_ += text.size();
    if (sink_.recordingVerbosity() != 0)
        say(Info, "%s: REC: %s", instanceName_.c_str(), text.c_str());
}

void VisEventRecording::writeHeader(const std::string& path, const std::string& relativeInstanceName,
                                    uint64_t timeBase, std::time_t startedAt)
{
    char dateBuffer[64];
    const char* date = std::ctime(&startedAt);
    std::snprintf(dateBuffer, sizeof dateBuffer, "%s", date != nullptr ? date : "");
    int dateWidth = static_cast<int>(std::strlen(dateBuffer)) - 1;
    if (dateWidth < 0)
        dateWidth = 0;
    char line[lineLimit + 1];
    appendToFile(path,
                 "# This is a VisEventRecording recording file. See VisEventRecorder.ponto for details. This line "
                 "is a comment. Feel free to edit this file.\n",
                 "wb");
    appendToFile(path, "# E record: E eventType, keysym, rel_x, rel_y, abs_x, abs_y, button, region_name\n", "ab");
    std::snprintf(line, sizeof line, "H 0x%08x, %s, %*.*s, %s # version, instance, date, original_filename\n", 0u,
                  relativeInstanceName.c_str(), dateWidth, dateWidth, dateBuffer, path.c_str());
    appendToFile(path, line, "ab");
    std::snprintf(line, sizeof line, "T %llu # timebase 1/N seconds for 1Hz master clock\n",
                  static_cast<unsigned long long>(timeBase));
    appendToFile(path, line, "ab");
}

void VisEventRecording::writeEnd(const std::string& path, uint64_t timestamp)
{
    char line[64];
    std::snprintf(line, sizeof line, "Z %10llu # simulation terminated\n", static_cast<unsigned long long>(timestamp));
    writeLine(path, line, "ab", 0);
}

// ---- the reader ----

void VisEventRecording::initPlayback(const std::string& path)
{
    playbackEnabled_ = !path.empty();
    if (!playbackEnabled_)
        return;
    say(Info, "%s: playback from file '%s' enabled\n", instanceName_.c_str(), shown(path).c_str());
    playback_.clear();
    std::string reason;
    std::FILE* file = zv::openNamedStream(path, "rb", reason);
    if (file == nullptr) {
        say(Error, "%s: initPlayback(): error while opening file '%s' for reading: %s, disabling playback\n",
            instanceName_.c_str(), shown(path).c_str(), reason.c_str());
        playbackEnabled_ = false;
        return;
    }
    bool played = false;
    try {
        played = readPlayback(path, file);
    } catch (const std::bad_alloc&) {
        std::vector<PlaybackRecord>().swap(playback_);
        zv::exitOutOfMemory("the playback file '" + shown(path) + "'");
    }
    std::fclose(file);
    if (!played) {
        std::vector<PlaybackRecord>().swap(playback_);
        playbackEnabled_ = false;
        return;
    }
    if (sink_.recordingVerbosity() >= 2) {
        for (size_t i = 0; i < playback_.size(); ++i) {
            const PlaybackRecord& r = playback_[i];
            say(Info, "%s: PLAYINIT[%3d]: %s\n", instanceName_.c_str(), static_cast<int>(i),
                formatEventRecord(r.timestamp, r.instructionCount, r.event, "").c_str());
        }
    }
}

bool VisEventRecording::readPlayback(const std::string& path, std::FILE* file)
{
    zv::BoundedTextReader reader(file, recordingLimit);
    std::string text;
    int line = 0;
    uint64_t badLines = 0;
    uint64_t notRecords = 0;
    zv::BoundedTextReader::Status status;
    while ((status = reader.readLine(text)) == zv::BoundedTextReader::Status::Text) {
        if (reader.lineHadBreak())
            text += '\n';
        // Read as in pieces of 4095 characters: a longer line goes on as
        // further numbered lines.
        for (size_t at = 0; at < text.size(); at += lineLimit) {
            std::string piece = text.substr(at, lineLimit);
            lineQuiet_ = badLines >= reportedBadLines;
            const LineOutcome outcome = dispatchLine(path, ++line, &piece[0]);
            lineQuiet_ = false;
            if (outcome == LineOutcome::good)
                continue;
            ++badLines;
            // A few lines that are no record anywhere in a recording (an
            // edit gone wrong) are skipped; more of them than records is
            // no recording.
            if (outcome == LineOutcome::noRecord && ++notRecords > reportedBadLines &&
                notRecords > playback_.size()) {
                say(Error,
                    "%s:%d: %llu lines are no record of a recording, more than %llu and more than the %zu records "
                    "before them, disabling playback\n",
                    shown(path).c_str(), line, static_cast<unsigned long long>(notRecords),
                    static_cast<unsigned long long>(reportedBadLines), playback_.size());
                return false;
            }
        }
    }
    if (badLines > reportedBadLines)
        say(Error, "%s: %llu more bad lines not reported\n", shown(path).c_str(),
            static_cast<unsigned long long>(badLines - reportedBadLines));
    // A file that could not be read whole, or past what any recording
    // holds (perhaps a file that never ends), is not played.
    if (status == zv::BoundedTextReader::Status::Failed) {
        say(Error, "%s: initPlayback(): error while reading file '%s': %s, disabling playback\n",
            instanceName_.c_str(), shown(path).c_str(), reader.reason().c_str());
    } else if (status == zv::BoundedTextReader::Status::TooLong && reader.textTooLong()) {
        say(Error, "%s: larger than %zu MiB, more than any recording holds, disabling playback\n",
            shown(path).c_str(), recordingLimit >> 20);
    } else if (status == zv::BoundedTextReader::Status::TooLong) {
        say(Error, "%s:%d: line too long (more than %zu characters), disabling playback\n", shown(path).c_str(),
            line + 1, zv::BoundedTextReader::lineLimit);
    }
    return status == zv::BoundedTextReader::Status::End;
}

void VisEventRecording::lineMessage(int severity, const char* format, ...)
{
    ++lineMessages_;
    if (lineQuiet_)
        return;
    va_list args;
    va_start(args, format);
    sayFormatted(severity, format, args);
    va_end(args);
}

VisEventRecording::LineOutcome VisEventRecording::dispatchLine(const std::string& file, int line, char* text)
{
    text[std::strcspn(text, "#\n")] = '\0';
    size_t length = std::strlen(text);
    while (length > 0 && std::isspace(static_cast<unsigned char>(text[length - 1])))
        text[--length] = '\0';
    const char* p = skipBlanks(text);
    const uint64_t messages = lineMessages_;
    switch (*p) {
    case '\0':
    case 'H':
    case 'Z':
        return LineOutcome::good;
    case 'T':
        if (!parseTimeBaseRecord(file, line, p + 1))
            return LineOutcome::noRecord;
        break;
    case 'E': {
        const size_t records = playback_.size();
        parseEventRecord(file, line, p + 1);
        if (playback_.size() == records)
            return LineOutcome::noRecord;
        break;
    }
    default: {
        const unsigned char c = static_cast<unsigned char>(*p);
        const int letter = std::isprint(c) ? c : '?';
        lineMessage(Error,
                    "%s:%d: unknown '%c'-record (ASCII 0x%02X) in VisEventRecorder recording file (see "
                    "VisEventRecord.ponto for details)\n",
                    shown(file).c_str(), line, letter, static_cast<unsigned>(letter));
        return LineOutcome::noRecord;
    }
    }
    return lineMessages_ == messages ? LineOutcome::good : LineOutcome::bad;
}

bool VisEventRecording::parseTimeBaseRecord(const std::string& file, int line, const char* text)
{
    // 64 bits: a recording made with a time base of 2^32 or more replays at its rate.
    const char* p = text;
    const uint64_t value = readUnsigned64(p);
    if (*p != '\0') {
        lineMessage(Error, "%s:%d: syntax error in time base (T) record '%s'\n", shown(file).c_str(), line,
                    shown(text).c_str());
        return false;
    }
    // A clock of 0 ticks per second never reaches the next event: playback
    // would stall without a word. The rate in force stays.
    if (value == 0) {
        lineMessage(Warning,
                    "%s:%d: time base (T) record '%s' gives 0 ticks per second, keeping the previous playback "
                    "time base\n",
                    shown(file).c_str(), line, shown(text).c_str());
        return true;
    }
    sink_.setPlaybackTimeBase(value);
    if (sink_.recordingVerbosity() != 0)
        say(Info, "%s:%d: setting playback time base to %llu\n", shown(file).c_str(), line,
            static_cast<unsigned long long>(value));
    return true;
}

int32_t VisEventRecording::eventTypeFromName(const std::string& file, int line, const std::string& name)
{
    for (int32_t i = 0; i < typeCount; ++i) {
        if (name == typeNames[i])
            return i;
    }
    lineMessage(Error, "%s:%d: unknown event type '%s' in E record\n", shown(file).c_str(), line,
                shown(name).c_str());
    return 0;
}

void VisEventRecording::parseEventRecord(const std::string& file, int line, const char* text)
{
    PlaybackRecord record{};
    const char* p = text;
    record.timestamp = readUnsigned64(p);
    record.instructionCount = readUnsigned64(p);
    if (!playback_.empty() && record.timestamp < playback_.back().timestamp)
        lineMessage(Error, "%s:%d: timestamp goes backwards in time in event (E) record '%s'\n",
                    shown(file).c_str(), line, shown(text).c_str());
    p = skipBlanks(p);
    record.event.eventType = eventTypeFromName(file, line, readRun(p, false));
    int32_t* const fields[] = {&record.event.keysym, &record.event.rel_x, &record.event.rel_y,
                               &record.event.abs_x,  &record.event.abs_y, &record.event.button};
    for (int32_t* field : fields)
        *field = readSigned32(p);
    p = skipBlanks(p);
    const std::string region = readRun(p, true);
    if (region.empty() || *p != '\0') {
        lineMessage(Error, "%s:%d: syntax error in event (E) record '%s'\n", shown(file).c_str(), line,
                    shown(text).c_str());
        return;
    }
    bool known = false;
    record.event.region = regionByName(region, &known);
    if (!known)
        lineMessage(Error, "%s:%d: unknown region name '%s' in E record\n", shown(file).c_str(), line,
                    shown(region).c_str());
    playback_.push_back(record);
}
