/*
 * Prints trace events as text lines on a std::ostream. addSource() prepares a record per source
 * with the label of each field already composed, so the write calls only emit a label and a value,
 * and endEvent() closes the line. Integer output changes the stream's formatting, which is saved
 * at the first integer of an event and put back in endEvent(), so each event must be finished with
 * that call. The list of sources serves the detaching in the destructor.
 */
#include "framework/trace/ostream_bypass_trace_consumer.h"

#include "framework/trace/bypass_source_record.h"
#include "framework/trace/event_source_base.h"
#include "framework/trace/trace_environment.h"

#include <algorithm>
#include <cstring>
#include <iomanip>
#include <string>
#include <vector>

namespace zv {

namespace {

const char kUnknownComponent[] = "<UNKNOWN COMPONENT>.";

// Searches again from the place of the erased text, because what followed it has moved there. The
// part must not be empty: an empty one is found at every position and the loop would not end.
void removeAll(std::string& text, const std::string& part)
{
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at))
        text.erase(at, part.size());
}

class impl_t : public OstreamBypassTraceConsumer {
public:
    impl_t(std::ostream* stream, const Options& options)
        : stream(stream), detachOnDestroy(options.detachOnDestroy), format(options.format),
          showHidden(ke::traceShowHiddenSources())
    {
    }

    ~impl_t() override
    {
        // The members still exist while this body runs, so the removeSource callbacks can use the
        // list. Without the option the sources are left as they are.
        if (detachOnDestroy) {
            // Each source calls back removeSource, which drops it here.
            while (!sources.empty()) {
                ke::EventSourceBase* source = sources.back();
                source->setBypassConsumer(nullptr, nullptr, false);
                // Drops the source here if the callback has not done so; otherwise the loop would
                // meet the same source again and not end.
                if (!sources.empty() && sources.back() == source)
                    sources.pop_back();
            }
        }
    }

    void writePointer(ke::BypassSourceRecord* record, int32_t field, const void* value) override
    {
        text(record, field);
        *stream << value;
    }

    void writeString(ke::BypassSourceRecord* record, int32_t field, const char* value) override
    {
        text(record, field);
        raw(value ? value : "");
    }

    // Composes its own label, since the length stands between name and colon and the prepared
    // texts have no room for it. Three bytes 10, 255, 1 in a second field DATA print as " DATA[3]:
    // 0a:ff:01". Null data prints the length and no bytes.
    void writeBytes(ke::BypassSourceRecord* record, int32_t field, const void* data, uint64_t length) override
    {
        char fill = stream->fill();
        std::streamsize width = stream->width();
        std::ios_base::fmtflags flags = stream->flags();
        if (field == 0) {
            raw(record->prefix);
            raw(":");
        }
        const ke::KEEventFieldType* type = record->source->getField(static_cast<uint32_t>(field));
        raw(" ");
        raw(type ? type->getName() : "");
        *stream << std::dec << std::setw(0) << "[" << static_cast<uint32_t>(length) << "]: ";
        *stream << std::hex << std::nouppercase << std::setfill('0');
        const uint8_t* bytes = static_cast<const uint8_t*>(data);
        // The width falls back to 0 after each formatted output, so it is set anew for every byte.
        // The cast to unsigned prints a number where a uint8_t would print a character.
        for (uint64_t i = 0; i < length && bytes; ++i) {
            if (i > 0)
                raw(":");
            *stream << std::setw(2) << static_cast<unsigned>(bytes[i]);
        }
        stream->fill(fill);
        stream->width(width);
        stream->flags(flags);
    }

    void writeUInt64(ke::BypassSourceRecord* r, int32_t f, uint64_t v) override { integer(r, f, v); }
    // Signed values are widened with their sign before they become unsigned, here and in the
    // narrower variants below, so -1 prints as 0xffffffffffffffff whatever the width of its field.
    void writeInt64(ke::BypassSourceRecord* r, int32_t f, int64_t v) override { integer(r, f, uint64_t(v)); }
    void writeUInt32(ke::BypassSourceRecord* r, int32_t f, uint32_t v) override { integer(r, f, v); }
    void writeInt32(ke::BypassSourceRecord* r, int32_t f, int32_t v) override { integer(r, f, uint64_t(int64_t(v))); }
    void writeULong(ke::BypassSourceRecord* r, int32_t f, uint32_t v) override { integer(r, f, v); }
    void writeLong(ke::BypassSourceRecord* r, int32_t f, int32_t v) override { integer(r, f, uint64_t(int64_t(v))); }
    void writeUInt16(ke::BypassSourceRecord* r, int32_t f, uint16_t v) override { integer(r, f, v); }
    void writeInt16(ke::BypassSourceRecord* r, int32_t f, int16_t v) override { integer(r, f, uint64_t(int64_t(v))); }
    void writeUInt8(ke::BypassSourceRecord* r, int32_t f, uint8_t v) override { integer(r, f, v); }
    void writeInt8(ke::BypassSourceRecord* r, int32_t f, int8_t v) override { integer(r, f, uint64_t(int64_t(v))); }
    void writeChar(ke::BypassSourceRecord* r, int32_t f, signed char v) override
    {
        integer(r, f, uint64_t(int64_t(v)));
    }
    void writeEnum(ke::BypassSourceRecord* r, int32_t f, uint64_t v, uint32_t) override { integer(r, f, v); }

    void writeBool(ke::BypassSourceRecord* record, int32_t field, bool value) override
    {
        text(record, field);
        raw(value ? "Y" : "N");
    }

    void endEvent(ke::BypassSourceRecord* record) override
    {
        // No write call comes for a source without fields, so its only text, the prefix with a
        // colon, is printed here.
        if (record->noFields)
            raw(record->fieldTexts[0]);
        if (stateSaved) {
            stream->fill(savedFill);
            stream->width(savedWidth);
            stream->flags(savedFlags);
            stateSaved = false;
        }
        stream->put('\n');
        stream->flush();
    }

    // Takes over the source with a new record, which removeSource() later frees. The prefix goes
    // into the first label only: fields A and B get "comp.src: A: " and " B: ", which makes the
    // line "comp.src: A: 0x1 B: 0x2".
    void addSource(ke::EventSourceBase* source) override
    {
        ke::BypassSourceRecord* record = new ke::BypassSourceRecord;
        record->source = source;
        record->noFields = source->getFieldCount() == 0;
        record->prefix = source->getFullName();
        if (format == 1)
            removeAll(record->prefix, kUnknownComponent);
        if (record->noFields) {
            record->fieldTexts.push_back(record->prefix + ": ");
        } else {
            for (int32_t i = 0; i < source->getFieldCount(); ++i) {
                const ke::KEEventFieldType* field = source->getField(static_cast<uint32_t>(i));
                record->fieldTexts.push_back((i == 0 ? record->prefix + ": " : std::string(" ")) + field->getName() +
                                             ": ");
                // Marks fields with value names, field 3 as bit 8, so integer() looks up names for
                // marked fields only. The modulo keeps the shift count below 64, as a larger one
                // is undefined.
                if (format == 1 && field->getEnumCount() > 0)
                    record->enumMask |= uint64_t(1) << (i % 64);
            }
        }
        // A source that came through attachSource() is in the list already and must not be entered
        // twice.
        if (std::find(sources.begin(), sources.end(), source) == sources.end())
            sources.push_back(source);
        // A source described twice keeps only its new record.
        ke::BypassSourceRecord* old = source->getBypassConsumer() == this ? source->getBypassRecord() : nullptr;
        // The source gets its new record before the old one is deleted, so it does not hold a
        // freed pointer in between.
        source->setBypassConsumer(this, record, stream != nullptr);
        if (old != record)
            delete old;
    }

    void removeSource(ke::EventSourceBase* source, ke::BypassSourceRecord* record, bool) override
    {
        std::vector<ke::EventSourceBase*>::iterator it = std::find(sources.begin(), sources.end(), source);
        // The last entry fills the gap, so the order of the list is not kept. The record may be
        // null, when the source was attached but has not been described yet.
        if (it != sources.end()) {
            *it = sources.back();
            sources.pop_back();
        }
        delete record;
    }

    void attachSource(ke::EventSourceBase* source) override
    {
        // A null record marks the source as attached but not yet described; addSource() supplies
        // the record later.
        source->setBypassConsumer(this, nullptr, stream != nullptr);
        if (std::find(sources.begin(), sources.end(), source) == sources.end())
            sources.push_back(source);
    }

    void attachHiddenSource(ke::EventSourceBase* source) override
    {
        if (showHidden)
            attachSource(source);
    }

private:
    // write() is unformatted output: it ignores the stream's width and fill, so labels and names
    // are not padded.
    void raw(const std::string& text) { stream->write(text.data(), static_cast<std::streamsize>(text.size())); }
    void raw(const char* text) { stream->write(text, static_cast<std::streamsize>(std::strlen(text))); }

    void text(ke::BypassSourceRecord* record, int32_t field)
    {
        raw(record->fieldTexts[static_cast<size_t>(field)]);
    }

    void hex(uint64_t value)
    {
        // Replaces all flags, not just the base, so a showbase or uppercase setting of the stream
        // cannot alter the digits or add a second "0x". Width 0 keeps the "0x" from being padded.
        stream->flags(std::ios_base::hex);
        stream->width(0);
        *stream << "0x" << value;
    }

    void integer(ke::BypassSourceRecord* record, int32_t field, uint64_t value)
    {
        // Saved once per event: a second integer would otherwise save the hexadecimal flags set by
        // the first, and endEvent() would restore those.
        if (!stateSaved) {
            savedFlags = stream->flags();
            savedWidth = stream->width();
            savedFill = stream->fill();
            stateSaved = true;
        }
        if (format == 0) {
            text(record, field);
            hex(value);
        } else if (format == 1) {
            text(record, field);
            if (record->enumMask & (uint64_t(1) << (field % 64))) {
                const ke::KEEventFieldType* type = record->source->getField(static_cast<uint32_t>(field));
                // With 2 named RUN, a field STATE prints "STATE: RUN" for 2 and "STATE: ?0x7" for
                // an unnamed 7. The lookup uses the low 32 bits, while the hexadecimal form shows
                // all 64.
                const char* name = type ? type->getEnumName(static_cast<uint32_t>(value)) : nullptr;
                if (name) {
                    raw(name);
                    return;
                }
                raw("?");
            }
            hex(value);
        }
    }

    std::vector<ke::EventSourceBase*> sources;
    std::ostream* stream;
    bool detachOnDestroy;
    bool stateSaved = false;
    std::ios_base::fmtflags savedFlags = std::ios_base::fmtflags();
    std::streamsize savedWidth = 0;
    char savedFill = ' ';
    int32_t format;
    bool showHidden;
};

} // namespace

OstreamBypassTraceConsumer* OstreamBypassTraceConsumer::create(std::ostream* stream, const Options& options)
{
    return new impl_t(stream, options);
}

} // namespace zv
