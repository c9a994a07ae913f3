// One subscription to one event source of an instance: every event of the
// source that passes the stream's trace ranges (and its counter) is sent as
// a call of ecFunc on ecInstId, a notification or, with syncEc, a request
// that the producing thread waits for. The params of the call are, in
// order: "instId", "syncEc" (only when set), "time", "fields", "esId",
// "sInstId".
//
// A producer runs beginEvent, one field writer per field and endEvent. The
// fields are encoded once, straight into the outgoing message.
//
// Streams take no lock. The receiver of a callback may call back into the
// instance and disable or destroy any stream, the sending one included: a
// stream whose callback is in progress is deleted only when the callback
// has returned (disableAndDestroy).
#pragma once

#include "nerio/codec/nerio_u64json_writer_container.h"
#include "nerio/records/event_counter_mode.h"
#include "nerio/support/nerio_error_code.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace nerio {
namespace r0main {

class NerioInstance;
class NerioRequest;
class NerioValue;
struct BreakpointAction;
struct EventSourceEntry;
struct NerioU64JsonEncodedKey;

class EventStream {
public:
    static constexpr uint64_t kNone = 0xFFFFFFFFFFFFFFFFull;

    EventStream();
    // Closes an event still being built and releases its message.
    virtual ~EventStream();
    EventStream(const EventStream&) = delete;
    EventStream& operator=(const EventStream&) = delete;

    // Registers the stream with (or removes it from) its producer.
    virtual NerioErrorCode enable() = 0;
    virtual NerioErrorCode disable() = 0;
    // The operations a stream class may support; the base answers
    // E_not_supported_for_event_source (setOptions: E_ok for no options).
    virtual NerioErrorCode getState(std::map<std::string, NerioValue>& state);
    virtual NerioErrorCode flush(uint64_t requestId);
    virtual NerioErrorCode setOptions(const std::map<std::string, NerioValue>& options, bool creating,
                                      std::string& errorText);
    virtual NerioErrorCode action(const BreakpointAction& action);

    void setup(NerioInstance* instance, EventSourceEntry* source, uint64_t ecInstId, const std::string& ecFunc,
               uint64_t esId, bool syncEc);
    void setCounter(uint64_t startVal, const EventCounterMode& mode);
    // ranges are (start, end, mask) triples; the aspect is ":pc" or the name
    // of a "uint", "int" or "bool" field of the source. An empty list ends
    // filtering. Anything else is E_not_supported_for_event_source and
    // keeps the previous ranges.
    NerioErrorCode setTraceRanges(const std::string& aspect, const std::vector<uint64_t>& ranges);

    // pc all ones: the event has no pc.
    void beginEvent(uint64_t time, uint64_t pc);
    void startEvent(std::unique_ptr<NerioRequest> request, uint64_t time, uint64_t pc);
    // Finishes the event; sends it when send is set and the ranges and the
    // counter let it through, and answers whether it went out. May delete
    // the stream (see above).
    bool endEvent(bool send);
    // Finishes the event as endEvent does but answers the message instead
    // of sending it (null when it is not to go out), for a producer that
    // sends after letting go of its lock. May delete the stream too.
    std::unique_ptr<NerioRequest> takeEvent(bool send);
    // One counter step; true when the event is to be sent.
    bool countEvent();
    bool passesTraceRanges() const;
    // Disables when enabled, then deletes, or defers the deletion until the
    // callback in progress has returned.
    void disableAndDestroy();

    // Field writers: one member of the open "fields" object each. The u64
    // and bool forms capture the value when the name is the aspect.
    void writeField(const NerioU64JsonEncodedKey& name, uint64_t value);
    void writeField(const NerioU64JsonEncodedKey& name, bool value);
    void writeField(const NerioU64JsonEncodedKey& name, const std::string& value);
    // A text literal is a string, never the bool form.
    void writeField(const NerioU64JsonEncodedKey& name, const char* value) { writeField(name, std::string(value)); }
    void writeField(const NerioU64JsonEncodedKey& name, const std::vector<uint64_t>& value);

    NerioInstance* getInstance() const { return instance; }
    EventSourceEntry* getSource() const { return source; }
    uint64_t getEcInstId() const { return ecInstId; }
    const std::string& getEcFunc() const { return ecFunc; }
    uint64_t getEsId() const { return esId; }
    bool isSyncEc() const { return syncEc; }
    bool isEnabled() const { return enabled; }
    bool isCounter() const { return counter; }
    uint64_t getStartVal() const { return startVal; }
    uint64_t getCounterValue() const { return counterValue; }
    void setCounterValue(uint64_t value) { counterValue = value; }
    const EventCounterMode& getCounterMode() const { return counterMode; }
    const std::string& getAspect() const { return aspect; }
    const std::vector<uint64_t>& getRanges() const { return ranges; }
    bool isProxy() const { return proxy; }
    void setProxy(bool value) { proxy = value; }
    uint64_t getSInstIdOverride() const { return sInstIdOverride; }
    bool hasSInstIdOverride() const { return sInstIdOverride != kNone; }
    void setSInstIdOverride(uint64_t instId) { sInstIdOverride = instId; }
    // A callback of this stream is being sent or waited for.
    bool inCallback() const { return callbackDepth != 0; }
    bool isDestroyAfterCallback() const { return destroyAfterCallback; }
    void setDestroyAfterCallback() { destroyAfterCallback = true; }
    bool isEventOpen() const { return eventRequest != nullptr; }

protected:
    void setEnabled(bool value) { enabled = value; }
    // The open "fields" object of the event being built.
    NerioU64JsonWriter::Container& fields() { return fieldsObject; }
    // Sets the range-check value when name is the aspect.
    void captureAspect(const std::string& name, uint64_t value)
    {
        if (!aspect.empty() && name == aspect) {
            rangeCheckActive = true;
            aspectValue = value;
        }
    }
    void captureAspect(const NerioU64JsonEncodedKey& name, uint64_t value);

private:
    // Holds the stream for its lifetime while something may call back; the
    // last hold out deletes a stream destroyed meanwhile.
    class CallbackHold;

    NerioInstance* instance = nullptr;
    EventSourceEntry* source = nullptr;
    uint64_t ecInstId = 0;
    std::string ecFunc;
    uint64_t esId = 0;
    bool syncEc = false;
    bool enabled = false;
    std::unique_ptr<NerioRequest> eventRequest;
    NerioU64JsonWriter::Container fieldsObject;
    bool counter = false;
    uint64_t startVal = 0;
    uint64_t counterValue = 0;
    EventCounterMode counterMode;
    std::string aspect;
    std::vector<uint64_t> ranges;
    bool rangeCheckActive = false;
    uint64_t aspectValue = 0;
    bool proxy = false;
    uint64_t sInstIdOverride = kNone;
    // Nested sends (a callback whose receiver makes this stream emit again)
    // each hold one level.
    unsigned callbackDepth = 0;
    bool destroyAfterCallback = false;
};

// True for an empty list, else when some (start, end, mask) triple has
// (start & mask) <= (value & mask) <= (end & mask).
bool traceRangesContain(uint64_t value, const std::vector<uint64_t>& ranges);

} // namespace r0main
} // namespace nerio
