// Object forms of the event records.
#include "nerio/records/breakpoint_action.h"
#include "nerio/records/event_buffer_info.h"
#include "nerio/records/event_counter_mode.h"
#include "nerio/records/event_data.h"
#include "nerio/records/event_source_field_info.h"
#include "nerio/records/event_source_info.h"
#include "nerio/records/event_stream_info.h"
#include "nerio/records/record_object_form.h"
#include "nerio/records/sync_step_result.h"

namespace nerio {
namespace r0main {

using namespace record_form;

namespace {

const ObjectForm<EventSourceInfo>& eventSourceInfoForm()
{
    static const ObjectForm<EventSourceInfo> form = {
        mandatory<&EventSourceInfo::name>("name"),
        mandatory<&EventSourceInfo::fields>("fields"),
        mandatory<&EventSourceInfo::evSrcId>("evSrcId"),
        optional<&EventSourceInfo::description>("description"),
        optional<&EventSourceInfo::format>("format"),
        optional<&EventSourceInfo::counter>("counter"),
        optional<&EventSourceInfo::hasSideEffects>("hasSideEffects"),
        optional<&EventSourceInfo::options>("options"),
    };
    return form;
}

const ObjectForm<EventSourceFieldInfo>& eventSourceFieldInfoForm()
{
    static const ObjectForm<EventSourceFieldInfo> form = {
        mandatory<&EventSourceFieldInfo::name>("name"),
        mandatory<&EventSourceFieldInfo::type>("type"),
        mandatory<&EventSourceFieldInfo::size>("size"),
        optional<&EventSourceFieldInfo::description>("description"),
        optional<&EventSourceFieldInfo::enums>("enums"),
    };
    return form;
}

const ObjectForm<EventCounterMode>& eventCounterModeForm()
{
    static const ObjectForm<EventCounterMode> form = {
        optional<&EventCounterMode::overflowReload>("overflowReload"),
        optional<&EventCounterMode::overflowDisableTrace>("overflowDisableTrace"),
        optional<&EventCounterMode::overflowStopSim>("overflowStopSim"),
        optional<&EventCounterMode::overflowTrace>("overflowTrace"),
        optional<&EventCounterMode::nonOverflowTrace>("nonOverflowTrace"),
    };
    return form;
}

// An absent "ecInstId" or "esId" reads back as none (all ones), the value
// that leaves it out, so that a round trip never turns "no callback
// instance" into instance 0. "startVal" is always written: all ones is a
// real start value (the first event wraps) and must survive the trip.
const ObjectForm<EventStreamInfo>& eventStreamInfoForm()
{
    static const ObjectForm<EventStreamInfo> form = {
        mandatory<&EventStreamInfo::sInstId>("sInstId"),
        optional<&EventStreamInfo::evSrcId>("evSrcId"),
        optional<&EventStreamInfo::evSrcName>("evSrcName"),
        flagged<&EventStreamInfo::fields, &EventStreamInfo::hasFields>("fields"),
        optional<&EventStreamInfo::options>("options"),
        optional<&EventStreamInfo::disable>("disable"),
        optional<&EventStreamInfo::counter>("counter"),
        flagged<&EventStreamInfo::counterMode, &EventStreamInfo::hasCounterMode>("counterMode"),
        optional<&EventStreamInfo::ecFunc>("ecFunc"),
        optional<&EventStreamInfo::ecInstId>("ecInstId"),
        optionalAlways<&EventStreamInfo::startVal>("startVal"),
        optional<&EventStreamInfo::stop>("stop"),
        optional<&EventStreamInfo::syncEc>("syncEc"),
        optional<&EventStreamInfo::esId>("esId"),
    };
    return form;
}

// Event buffers store events that carried no "fields" without the
// member, so a reader takes its absence as no fields; it is always
// written.
const ObjectForm<EventData>& eventDataForm()
{
    static const ObjectForm<EventData> form = {
        optionalAlways<&EventData::fields>("fields"),
        mandatory<&EventData::time>("time"),
        mandatory<&EventData::esInfoId>("esInfoId"),
    };
    return form;
}

const ObjectForm<EventBufferInfo>& eventBufferInfoForm()
{
    static const ObjectForm<EventBufferInfo> form = {
        mandatory<&EventBufferInfo::evBufId>("evBufId"),
        mandatory<&EventBufferInfo::eventStreamInfos>("eventStreamInfos"),
    };
    return form;
}

const ObjectForm<SyncStepResult>& syncStepResultForm()
{
    static const ObjectForm<SyncStepResult> form = {
        optional<&SyncStepResult::events>("events"),
    };
    return form;
}

// As with streams, an absent "esId" is none, not stream 0.
const ObjectForm<BreakpointAction>& breakpointActionForm()
{
    static const ObjectForm<BreakpointAction> form = {
        mandatory<&BreakpointAction::action>("action"),
        optional<&BreakpointAction::esId>("esId"),
    };
    return form;
}

} // namespace

void NerioU64JsonReader::readEventSourceInfo(EventSourceInfo& out) { eventSourceInfoForm().read(*this, out); }
void NerioU64JsonReader::readEventSourceFieldInfo(EventSourceFieldInfo& out)
{
    eventSourceFieldInfoForm().read(*this, out);
}
void NerioU64JsonReader::readEventCounterMode(EventCounterMode& out) { eventCounterModeForm().read(*this, out); }
void NerioU64JsonReader::readEventStreamInfo(EventStreamInfo& out) { eventStreamInfoForm().read(*this, out); }
void NerioU64JsonReader::readEventData(EventData& out) { eventDataForm().read(*this, out); }
void NerioU64JsonReader::readBreakpointAction(BreakpointAction& out) { breakpointActionForm().read(*this, out); }
void NerioU64JsonReader::readEventSourceInfoArray(std::vector<EventSourceInfo>& out) { readArray(*this, out); }
void NerioU64JsonReader::readEventSourceFieldInfoArray(std::vector<EventSourceFieldInfo>& out)
{
    readArray(*this, out);
}
void NerioU64JsonReader::readEventStreamInfoArray(std::vector<EventStreamInfo>& out) { readArray(*this, out); }
void NerioU64JsonReader::readEventDataArray(std::vector<EventData>& out) { readArray(*this, out); }

void NerioU64JsonWriter::writeEventSourceInfo(const EventSourceInfo& record)
{
    eventSourceInfoForm().write(*this, record);
}
void NerioU64JsonWriter::writeEventSourceInfoArray(const std::vector<EventSourceInfo>& list)
{
    writeArray(*this, list);
}
void NerioU64JsonWriter::writeEventSourceFieldInfo(const EventSourceFieldInfo& record)
{
    eventSourceFieldInfoForm().write(*this, record);
}
void NerioU64JsonWriter::writeEventCounterMode(const EventCounterMode& record)
{
    eventCounterModeForm().write(*this, record);
}
void NerioU64JsonWriter::writeEventStreamInfo(const EventStreamInfo& record)
{
    eventStreamInfoForm().write(*this, record);
}
void NerioU64JsonWriter::writeEventData(const EventData& record) { eventDataForm().write(*this, record); }
void NerioU64JsonWriter::writeEventBufferInfo(const EventBufferInfo& record)
{
    eventBufferInfoForm().write(*this, record);
}
void NerioU64JsonWriter::writeSyncStepResult(const SyncStepResult& record)
{
    syncStepResultForm().write(*this, record);
}
void NerioU64JsonWriter::writeBreakpointAction(const BreakpointAction& record)
{
    breakpointActionForm().write(*this, record);
}
void NerioU64JsonWriter::writeEventDataArray(const std::vector<EventData>& list) { writeArray(*this, list); }
void NerioU64JsonWriter::writeEventSourceFieldInfoArray(const std::vector<EventSourceFieldInfo>& list)
{
    writeArray(*this, list);
}
void NerioU64JsonWriter::writeEventStreamInfoArray(const std::vector<EventStreamInfo>& list)
{
    writeArray(*this, list);
}

} // namespace r0main
} // namespace nerio
