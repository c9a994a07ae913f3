#include "nerio/events/event_stream.h"

#include "nerio/codec/nerio_request.h"
#include "nerio/codec/nerio_u64json_encoded_key.h"
#include "nerio/codec/well_known_keys.h"
#include "nerio/events/event_source_entry.h"
#include "nerio/instance/nerio_instance.h"

namespace nerio {
namespace r0main {

namespace {

const char* const kPcAspect = ":pc";

bool isRangeFieldType(const std::string& type) { return type == "uint" || type == "int" || type == "bool"; }

} // namespace

bool traceRangesContain(uint64_t value, const std::vector<uint64_t>& ranges)
{
    if (ranges.empty())
        return true;
    for (size_t i = 0; i + 2 < ranges.size(); i += 3) {
        const uint64_t mask = ranges[i + 2];
        const uint64_t masked = value & mask;
        if ((ranges[i] & mask) <= masked && masked <= (ranges[i + 1] & mask))
            return true;
    }
    return false;
}

EventStream::EventStream() = default;

EventStream::~EventStream()
{
    fieldsObject.endObject();
    eventRequest.reset();
}

NerioErrorCode EventStream::getState(std::map<std::string, NerioValue>&) { return E_not_supported_for_event_source; }

NerioErrorCode EventStream::flush(uint64_t) { return E_not_supported_for_event_source; }

NerioErrorCode EventStream::setOptions(const std::map<std::string, NerioValue>& options, bool, std::string&)
{
    return options.empty() ? E_ok : E_not_supported_for_event_source;
}

NerioErrorCode EventStream::action(const BreakpointAction&) { return E_not_supported_for_event_source; }

void EventStream::setup(NerioInstance* owner, EventSourceEntry* entry, uint64_t callbackInstId,
                        const std::string& callbackFunction, uint64_t streamId, bool synchronous)
{
    instance = owner;
    source = entry;
    ecInstId = callbackInstId;
    ecFunc = callbackFunction;
    esId = streamId;
    syncEc = synchronous;
}

void EventStream::setCounter(uint64_t start, const EventCounterMode& mode)
{
    counter = true;
    startVal = start;
    counterValue = start;
    counterMode = mode;
}

NerioErrorCode EventStream::setTraceRanges(const std::string& newAspect, const std::vector<uint64_t>& newRanges)
{
    if (newRanges.size() % 3 != 0)
        return E_not_supported_for_event_source;
    if (newAspect != kPcAspect) {
        const EventSourceFieldInfo* field = source != nullptr ? source->info.findField(newAspect) : nullptr;
        if (field == nullptr || !isRangeFieldType(field->type))
            return E_not_supported_for_event_source;
    }
    aspect = newRanges.empty() ? std::string() : newAspect;
    ranges = newRanges;
    return E_ok;
}

void EventStream::beginEvent(uint64_t time, uint64_t pc)
{
    startEvent(std::unique_ptr<NerioRequest>(new NerioRequest()), time, pc);
}

void EventStream::startEvent(std::unique_ptr<NerioRequest> request, uint64_t time, uint64_t pc)
{
    // An event begun but never ended (its stream left the producer before
    // the event went out) is dropped here.
    fieldsObject.endObject();
    eventRequest = std::move(request);
    if (syncEc)
        eventRequest->begin(ecFunc, ecInstId);
    else
        eventRequest->beginNotification(ecFunc, ecInstId);
    NerioU64JsonWriter::Container& params = eventRequest->getParams();
    if (syncEc)
        params.addMember(kSyncEcKey, true);
    params.addMember(kTimeKey, time);
    fieldsObject = params.beginMember(kFieldsKey);
    rangeCheckActive = false;
    if (pc != kNone && aspect == kPcAspect) {
        rangeCheckActive = true;
        aspectValue = pc;
    }
}

class EventStream::CallbackHold {
public:
    explicit CallbackHold(EventStream& stream) : stream_(stream) { ++stream_.callbackDepth; }
    ~CallbackHold()
    {
        if (--stream_.callbackDepth == 0 && stream_.destroyAfterCallback)
            delete &stream_;
    }
    CallbackHold(const CallbackHold&) = delete;
    CallbackHold& operator=(const CallbackHold&) = delete;

private:
    EventStream& stream_;
};

bool EventStream::endEvent(bool send)
{
    // Held while the event is delivered: a receiver that destroys this
    // stream meanwhile only marks it.
    const CallbackHold hold(*this);
    NerioInstance* const sender = instance;
    const std::unique_ptr<NerioRequest> request = takeEvent(send);
    if (request == nullptr)
        return false;
    sender->quietCallAdapter().sendRequest(*request);
    return true;
}

std::unique_ptr<NerioRequest> EventStream::takeEvent(bool send)
{
    if (!eventRequest)
        return nullptr;
    // The request leaves the stream before anything can call back: a
    // receiver that makes this stream emit again gets a request of its own.
    std::unique_ptr<NerioRequest> request = std::move(eventRequest);
    fieldsObject.endObject();
    // Held while the counter may stop the simulation: a stream destroyed
    // meanwhile only is marked.
    const CallbackHold hold(*this);
    bool sendIt = send;
    if (rangeCheckActive && !ranges.empty() && !traceRangesContain(aspectValue, ranges))
        sendIt = false; // filtered out: not counted either
    else if (counter)
        sendIt = countEvent() && send;
    if (instance == nullptr)
        sendIt = false;
    if (!sendIt)
        return nullptr;
    NerioU64JsonWriter::Container& params = request->getParams();
    params.addMember(kEsIdKey, esId);
    params.addMember(kSInstIdKey, sInstIdOverride != kNone ? sInstIdOverride : instance->instanceId());
    return request;
}

bool EventStream::countEvent()
{
    const uint64_t before = counterValue++;
    if (before != kNone)
        return counterMode.nonOverflowTrace;
    if (counterMode.overflowDisableTrace)
        disable();
    if (counterMode.overflowReload)
        counterValue = startVal;
    if (counterMode.overflowStopSim && instance != nullptr)
        instance->currentCallAdapter().simulationTime_stop();
    return counterMode.overflowTrace;
}

bool EventStream::passesTraceRanges() const
{
    return !rangeCheckActive || ranges.empty() || traceRangesContain(aspectValue, ranges);
}

void EventStream::disableAndDestroy()
{
    if (enabled)
        disable();
    if (inCallback())
        destroyAfterCallback = true;
    else
        delete this;
}

void EventStream::captureAspect(const NerioU64JsonEncodedKey& name, uint64_t value)
{
    if (!aspect.empty())
        captureAspect(name.toString(), value);
}

void EventStream::writeField(const NerioU64JsonEncodedKey& name, uint64_t value)
{
    if (!fieldsObject.isOpen())
        return;
    fieldsObject.addMember(name, value);
    captureAspect(name, value);
}

void EventStream::writeField(const NerioU64JsonEncodedKey& name, bool value)
{
    if (!fieldsObject.isOpen())
        return;
    fieldsObject.addMember(name, value);
    captureAspect(name, value ? 1 : 0);
}

void EventStream::writeField(const NerioU64JsonEncodedKey& name, const std::string& value)
{
    if (fieldsObject.isOpen())
        fieldsObject.addMember(name, value);
}

void EventStream::writeField(const NerioU64JsonEncodedKey& name, const std::vector<uint64_t>& value)
{
    if (fieldsObject.isOpen())
        fieldsObject.addMember(name, value);
}

} // namespace r0main
} // namespace nerio
