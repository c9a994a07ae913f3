/*
 * Turns the records of a trace source's event class into Nerio events. create() maps the requested
 * field names to a bit mask and builds a stream on the event class for that mask; enable() and
 * disable() then register and unregister onRecord, with attached_ keeping the two calls paired.
 * The stream also observes the source's activation flag, so flagDestroyed() can drop its pointers
 * when the source goes first.
 */
#include "framework/trace/nerio_trace_event_stream.h"

#include "framework/trace/event_source_base.h"
#include "nerio/codec/nerio_value.h"
#include "nerio/records/event_source_info.h"

namespace ke {

NerioTraceEventStream::NerioTraceEventStream(EventSourceBase* source, KEEventClass* eventClass)
    : TraceEventStream(&eventClass->nerioView(), true), source_(source), eventClass_(eventClass)
{
    source_->getActivationFlag().addObserver(this);
}

NerioTraceEventStream::~NerioTraceEventStream()
{
    // After flagDestroyed() neither the event class nor the flag may be touched, so there is
    // nothing left to undo.
    if (!source_)
        return;
    if (attached_)
        eventClass_->unregisterCallback(&NerioTraceEventStream::onRecord, this);
    source_->getActivationFlag().removeObserver(this);
}

nerio::r0main::NerioErrorCode NerioTraceEventStream::enable()
{
    if (source_ && !attached_) {
        // A nonzero result means the callback was not registered; attached_ stays false and the
        // base stream is not enabled, so a later enable() tries again.
        if (eventClass_->registerCallback(&NerioTraceEventStream::onRecord, this) != 0)
            return nerio::r0main::E_not_supported_for_event_source;
        attached_ = true;
    }
    return TraceEventStream::enable();
}

nerio::r0main::NerioErrorCode NerioTraceEventStream::disable()
{
    if (source_ && attached_) {
        eventClass_->unregisterCallback(&NerioTraceEventStream::onRecord, this);
        attached_ = false;
    }
    return TraceEventStream::disable();
}

nerio::r0main::NerioErrorCode NerioTraceEventStream::setOptions(
    const std::map<std::string, nerio::r0main::NerioValue>& options, bool, std::string& errorText)
{
    for (const auto& option : options) {
        if (option.first != "useByteArray") {
            errorText = "Unknown option '" + option.first + "'";
            return nerio::r0main::E_not_supported_for_event_source;
        }
        setRawByteArrays(option.second.toBool(true));
    }
    return nerio::r0main::E_ok;
}

nerio::r0main::NerioErrorCode NerioTraceEventStream::create(void* context, nerio::r0main::EventStream*& stream,
                                                            const nerio::r0main::EventSourceInfo&,
                                                            const std::vector<std::string>& fields)
{
    EventSourceBase* source = static_cast<EventSourceBase*>(context);
    uint32_t mask = 0;
    if (fields.empty()) {
        mask = 0xFFFFFFFFu;
    } else {
        for (const std::string& name : fields) {
            const KEEventFieldType* field = source->getFieldByName(name.c_str());
            // The index is checked before it is used as a shift count below. One bad name fails
            // the whole request and leaves the stream argument untouched.
            if (!field || field->getIndex() >= KEEventClass::kMaxFields)
                return nerio::r0main::E_unknown_event_field;
            // Fields with indices 0 and 3 give 1 | 8 = 9; a name listed twice sets the same bit
            // again.
            mask |= 1u << field->getIndex();
        }
    }
    stream = new NerioTraceEventStream(source, source->getEventClass(mask));
    return nerio::r0main::E_ok;
}

uint32_t NerioTraceEventStream::onRecord(void* userData, const ZUL::v1::EventClass*, const uint8_t* record)
{
    NerioTraceEventStream* stream = static_cast<NerioTraceEventStream*>(userData);
    // Trace records carry no time and no program counter.
    stream->beginEvent(0, ~uint64_t(0));
    stream->writeRecordFields(record);
    stream->endEvent(true);
    return 0;
}

void NerioTraceEventStream::flagDestroyed()
{
    // With source_ null, later enable() and disable() calls reach only the base class, and the
    // destructor returns early.
    source_ = nullptr;
    eventClass_ = nullptr;
    attached_ = false;
}

} // namespace ke
