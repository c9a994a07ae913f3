// The semihosting add-on of a Nerio instance: connects a processor model's
// semihosting with Nerio clients. The model writes target output
// (writeData), reads input (readData) and offers whole semihosting calls
// (semihostingCall) from its own thread; they become events on five event
// sources of the event add-on, and clients answer through
// semihosting_provideInputData, semihosting_return and
// semihosting_notImplemented. While the model waits for a client the
// add-on processes the instance's incoming messages itself, with its own
// mutexes released, so that a client may answer from inside its callback.
//
// Threads: the model calls writeData, readData, semihostingCall and
// enableExtensions on one thread; an instance's requests are handled one at
// a time. One semihostingCall at a time: a second one, from any thread,
// while the first is in progress (its call event included) is refused.
// inputMutex guards the input buffers, callMutex the call state and
// the stream set of source 4; they are never held together, and neither is
// held while a client's callback runs. The stream sets of sources 0-3 take
// no lock: they change only when a client enables or disables a stream,
// which the instance's request handling serialises with the model's waits.
#pragma once

#include "nerio/codec/nerio_log.h"
#include "nerio/events/nerio_event_emitter.h"
#include "nerio/events/nerio_event_outbox.h"
#include "nerio/support/nerio_error_code.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace nerio {
namespace r0main {

class EventStream;
class NerioInstance;
class NerioInstanceEvent;
class NerioReceivedRequest;
struct EventSourceInfo;

class NerioInstanceSemihosting {
public:
    enum SemihostingCallState : int32_t {
        NoExtensions = 0,
        Idle = 1,
        WaitingForClient = 2,
        ClientReturned = 3,
        ClientNotImplemented = 4,
    };

    // The flags word of readData; other bits are ignored.
    enum SemihostingReadFlags : uint32_t {
        kRaw = 1u << 0,
        kNonBlocking = 1u << 1,
        kNoInputRequest = 1u << 2,
    };

    struct SemihostingCallResult {
        // True only when a client answered with semihosting_return.
        bool handled = false;
        uint64_t retval = 0;
    };

    // Source indexes.
    enum : int32_t { kInputRequest = 0, kInputUnblocked = 1, kOutput = 2, kCall = 3, kCallExtension = 4 };
    static constexpr int32_t kSourceCount = 5;

    // Bounds on what clients may buffer: descriptors with input and bytes
    // per descriptor.
    static constexpr size_t kMaxInputDescriptors = 1024;
    static constexpr size_t kMaxBufferedBytes = 16u << 20;

    // Attaches when instance is not null; then, and only then, takes the
    // event handler when that is not null too.
    NerioInstanceSemihosting(NerioInstance* instance, NerioInstanceEvent* events);
    // Detaches the streams it made: the event add-on deletes them later
    // without touching this object.
    virtual ~NerioInstanceSemihosting();
    NerioInstanceSemihosting(const NerioInstanceSemihosting&) = delete;
    NerioInstanceSemihosting& operator=(const NerioInstanceSemihosting&) = delete;

    // Registers semihosting_provideInputData.
    void attachTo(NerioInstance* instance);
    // Adds the event sources 0 to 3.
    void setEventHandler(NerioInstanceEvent* events);
    // Adds source 4 and the two answer functions; once.
    void enableExtensions();

    // False when no output stream is enabled.
    bool writeData(uint64_t fDes, const uint8_t* data, uint64_t size);
    // maxCount 0: no limit; flags are SemihostingReadFlags.
    std::vector<uint8_t> readData(uint64_t fDes, uint64_t maxCount, uint32_t flags);
    // Raises NerioInternalError while another call is in progress.
    SemihostingCallResult semihostingCall(uint64_t operation, uint64_t parameter);
    // Ends a blocking read's wait; any thread.
    void unblockRequests();

    // The stream-creation delegate of the add-on's sources.
    NerioErrorCode createEventStream(EventStream*& out, const EventSourceInfo& info);

    NerioInstance* getInstance() const { return instance; }
    NerioInstanceEvent* getEventHandler() const { return eventHandler; }
    SemihostingCallState getCallState();
    NerioEventEmitter& getEmitter(int32_t sourceIndex) { return emitters[sourceIndex]; }

private:
    class SemihostingEventStream;
    struct SemihostingInputBuffer {
        std::deque<uint8_t> bytes;
        bool wake = false;
    };

    static NerioErrorCode createStream(void* context, EventStream*& stream, const EventSourceInfo& source,
                                       const std::vector<std::string>& fields);
    void addSource(int32_t index);
    // Null when a new descriptor would pass the bound.
    SemihostingInputBuffer* findOrCreateBuffer(uint64_t fDes);
    // Under callMutex, which it releases while the event is sent.
    void emitCallEvent(std::unique_lock<std::recursive_mutex>& lock, uint64_t operation, uint64_t parameter);
    void runExtensionPass(std::unique_lock<std::recursive_mutex>& lock, uint64_t operation, uint64_t parameter);
    // Stream bookkeeping of SemihostingEventStream.
    NerioErrorCode enableStream(SemihostingEventStream& stream);
    NerioErrorCode disableStream(SemihostingEventStream& stream);
    void forgetStream(SemihostingEventStream& stream);

    void semihosting_provideInputData(NerioReceivedRequest& request);
    void semihosting_return(NerioReceivedRequest& request);
    void semihosting_notImplemented(NerioReceivedRequest& request);

    NerioInstance* instance = nullptr;
    NerioInstanceEvent* eventHandler = nullptr;
    std::map<uint64_t, int32_t> sourceIndexByEvSrcId;
    NerioEventEmitter emitters[kSourceCount];
    std::map<uint64_t, SemihostingInputBuffer> inputBuffers;
    std::mutex inputMutex;
    // No client's callback runs with it held (the call event and the
    // extension events go out with it released).
    std::recursive_mutex callMutex;
    // The NERIO_SEMIHOSTING_CALL events, taken under callMutex.
    NerioEventOutbox callEvents;
    // Wakes the model's waits when an answer, input or an unblock arrives.
    std::condition_variable inputCondition;
    std::condition_variable_any callCondition;
    uint64_t returnValue = 0;
    NerioLog log;
    std::atomic<uint8_t> unblockFlag{0};
    // Changed under callMutex; enableExtensions reads it before locking.
    std::atomic<int32_t> callState{NoExtensions};
    // Under callMutex: a semihostingCall runs, from its start to its end
    // (its call event included, which leaves callState Idle).
    bool callInProgress = false;
    // Every stream made and not yet destroyed.
    std::set<SemihostingEventStream*> createdStreams;
};

} // namespace r0main
} // namespace nerio
