#include "nerio/addons/nerio_instance_semihosting.h"

#include "nerio/addons/addon_function_descriptions.h"
#include "nerio/codec/nerio_received_request.h"
#include "nerio/codec/nerio_u64json_encoded_key.h"
#include "nerio/codec/nerio_value.h"
#include "nerio/events/event_source_entry.h"
#include "nerio/events/event_stream.h"
#include "nerio/events/nerio_instance_event.h"
#include "nerio/instance/nerio_instance.h"
#include "nerio/support/nerio_error_exception_string.h"
#include "nerio/support/nerio_internal_error.h"

#include <algorithm>
#include <chrono>

namespace nerio {
namespace r0main {

namespace {

constexpr uint64_t kNoPc = 0xFFFFFFFFFFFFFFFFull;
// A wait that found nothing to do sleeps this long at most before it
// processes messages again; every answer wakes it at once.
constexpr std::chrono::milliseconds kWaitTurn{1};

const NerioU64JsonEncodedKey kFDesKey = makeEncodedKey("FDES");
const NerioU64JsonEncodedKey kNonBlockKey = makeEncodedKey("NONBLOCK");
const NerioU64JsonEncodedKey kRawKey = makeEncodedKey("RAW");
const NerioU64JsonEncodedKey kSizeHintKey = makeEncodedKey("SIZEHINT");
const NerioU64JsonEncodedKey kDataKey = makeEncodedKey("DATA");
const NerioU64JsonEncodedKey kSizeKey = makeEncodedKey("SIZE");
const NerioU64JsonEncodedKey kOperationKey = makeEncodedKey("OPERATION");
const NerioU64JsonEncodedKey kParameterKey = makeEncodedKey("PARAMETER");

const NerioU64JsonEncodedKey kArgFDesKey = makeEncodedKey("fDes");
const NerioU64JsonEncodedKey kArgDataKey = makeEncodedKey("data");
const NerioU64JsonEncodedKey kArgSizeKey = makeEncodedKey("size");
const NerioU64JsonEncodedKey kArgRetvalKey = makeEncodedKey("retval");

struct FieldDeclaration {
    const char* name;
    const char* type;
    uint64_t size;
    const char* description;
};

const char* const kOperationText = "Value of the semihosting 2.0 OPERATION NUMBER REGISTER.";
const char* const kParameterText = "Value of the semihosting 2.0 PARAMETER REGISTER.";

const FieldDeclaration kInputRequestFields[] = {
    {"FDES", "uint", 8,
     "File descriptor number used for input. This is usually 0, meaning stdin. This value should be passed to the "
     "semihosting_provideInputData() function when passing data."},
    {"NONBLOCK", "bool", 1,
     "If true this request stems from a non-blocking read operation.If false the target instance is stuck in a "
     "blocking read until it receives enough data."},
    {"RAW", "bool", 1,
     "If true all following user input should be fed into the model immediately when it becomes available, as if a "
     "terminal is switched to raw I/O. When this is false, the user input should be fed into the model when the "
     "users presses the return key (terminal 'cooked' mode). The user interface may allow editing the line before "
     "sending it to the model. The raw/cooked mode should stay active until the next "
     "NERIO_SEMIHOSTING_INPUT_REQEST or NERIO_SEMIHOSTING_INPUT_UNBLOCKED event for this file descriptor."},
    {"SIZEHINT", "uint", 8, "Number of bytes which the model will consume immediately."},
};
const FieldDeclaration kInputUnblockedFields[] = {
    {"FDES", "uint", 8, "File descriptor number used for input. This is usually 0, meaning stdin."},
};
const FieldDeclaration kOutputFields[] = {
    {"DATA", "uint", 0, "Characters (bytes) which are written to the file descriptor."},
    {"SIZE", "uint", 8, "Number of bytes in DATA (redundant when useByteArrays==true)."},
    {"FDES", "uint", 8,
     "File descriptor number used for input. This is usually 1, meaning stdout or 2 meaning stderr. Other values "
     "have target instance or target application specific semantics."},
};
const FieldDeclaration kCallFields[] = {
    {"OPERATION", "uint", 8, kOperationText},
    {"PARAMETER", "uint", 8, kParameterText},
};

struct SourceDeclaration {
    const char* name;
    bool hasSideEffects;
    const FieldDeclaration* fields;
    size_t fieldCount;
};

template <size_t N>
constexpr size_t countOf(const FieldDeclaration (&)[N])
{
    return N;
}

const SourceDeclaration kSources[NerioInstanceSemihosting::kSourceCount] = {
    {"NERIO_SEMIHOSTING_INPUT_REQUEST", true, kInputRequestFields, countOf(kInputRequestFields)},
    {"NERIO_SEMIHOSTING_INPUT_UNBLOCKED", true, kInputUnblockedFields, countOf(kInputUnblockedFields)},
    {"NERIO_SEMIHOSTING_OUTPUT", false, kOutputFields, countOf(kOutputFields)},
    {"NERIO_SEMIHOSTING_CALL", false, kCallFields, countOf(kCallFields)},
    {"NERIO_SEMIHOSTING_CALL_EXTENSION", true, kCallFields, countOf(kCallFields)},
};

} // namespace

// A stream of one of the add-on's sources. Enabling and disabling go
// through the add-on, which keeps the per-source sets.
class NerioInstanceSemihosting::SemihostingEventStream : public EventStream {
public:
    SemihostingEventStream(NerioInstanceSemihosting* owner, int32_t sourceIndex)
        : owner(owner), sourceIndex(sourceIndex)
    {
    }
    ~SemihostingEventStream() override
    {
        if (owner != nullptr)
            owner->forgetStream(*this);
    }

    NerioErrorCode enable() override
    {
        if (owner == nullptr)
            return E_error_enabling_event_stream;
        return owner->enableStream(*this);
    }
    NerioErrorCode disable() override
    {
        if (owner == nullptr) {
            setEnabled(false);
            return E_ok;
        }
        return owner->disableStream(*this);
    }
    NerioErrorCode setOptions(const std::map<std::string, NerioValue>& options, bool,
                              std::string& errorText) override
    {
        for (const auto& option : options) {
            if (option.first != "useByteArray") {
                errorText = "Unknown option '" + option.first + "'";
                return E_unsupported_option_name;
            }
            useByteArray = option.second.toBool(false);
        }
        return E_ok;
    }

    // DATA as a byte array, or as the packed little-endian words the caller
    // made once for every stream that wants them.
    void writeDataField(const uint8_t* data, uint64_t size, const std::vector<uint64_t>& words)
    {
        if (useByteArray)
            fields().addMember(kDataKey, data, static_cast<size_t>(size));
        else
            writeField(kDataKey, words);
    }

    void markEnabled(bool value) { setEnabled(value); }
    void detach() { owner = nullptr; }
    int32_t getSourceIndex() const { return sourceIndex; }
    bool usesByteArray() const { return useByteArray; }

private:
    NerioInstanceSemihosting* owner;
    int32_t sourceIndex;
    bool useByteArray = true;
};

NerioInstanceSemihosting::NerioInstanceSemihosting(NerioInstance* instance, NerioInstanceEvent* events) : log("")
{
    if (instance != nullptr) {
        attachTo(instance);
        if (events != nullptr)
            setEventHandler(events);
    }
}

NerioInstanceSemihosting::~NerioInstanceSemihosting()
{
    std::lock_guard<std::recursive_mutex> lock(callMutex);
    for (SemihostingEventStream* stream : createdStreams) {
        stream->markEnabled(false);
        stream->detach();
    }
    createdStreams.clear();
    for (NerioEventEmitter& emitter : emitters)
        emitter.getStreams().clear();
}

void NerioInstanceSemihosting::attachTo(NerioInstance* value)
{
    instance = value;
    log.setName(instance->instanceName());
    instance->registerFunction(this, "semihosting_provideInputData",
                               &NerioInstanceSemihosting::semihosting_provideInputData,
                               addOnFunctionDescription("semihosting_provideInputData"), "NerioInstanceSemihosting");
}

void NerioInstanceSemihosting::addSource(int32_t index)
{
    const SourceDeclaration& declaration = kSources[index];
    EventSourceEntry& source = eventHandler->addEventSource(declaration.name, false);
    for (size_t i = 0; i < declaration.fieldCount; ++i) {
        const FieldDeclaration& field = declaration.fields[i];
        source.info.addField(field.name, field.type, field.size, field.description);
    }
    source.info.hasSideEffects = declaration.hasSideEffects;
    if (index == kOutput)
        source.info.addBooleanAttribute("useByteArray", "bool", true, true,
                                        "Use byte array type for DATA (true, default) or use uint64_t[] array for "
                                        "DATA and use SIZE as size (false).");
    source.creator.context = this;
    source.creator.function = &NerioInstanceSemihosting::createStream;
    sourceIndexByEvSrcId[source.info.evSrcId] = index;
}

void NerioInstanceSemihosting::setEventHandler(NerioInstanceEvent* events)
{
    eventHandler = events;
    for (int32_t index = kInputRequest; index <= kCall; ++index)
        addSource(index);
}

void NerioInstanceSemihosting::enableExtensions()
{
    if (callState.load() != NoExtensions)
        return;
    std::lock_guard<std::recursive_mutex> lock(callMutex);
    callState = Idle;
    if (eventHandler != nullptr)
        addSource(kCallExtension);
    instance->registerFunction(this, "semihosting_return", &NerioInstanceSemihosting::semihosting_return,
                               addOnFunctionDescription("semihosting_return"), "NerioInstanceSemihosting");
    instance->registerFunction(this, "semihosting_notImplemented",
                               &NerioInstanceSemihosting::semihosting_notImplemented,
                               addOnFunctionDescription("semihosting_notImplemented"), "NerioInstanceSemihosting");
}

NerioInstanceSemihosting::SemihostingCallState NerioInstanceSemihosting::getCallState()
{
    return static_cast<SemihostingCallState>(callState.load());
}

NerioErrorCode NerioInstanceSemihosting::createStream(void* context, EventStream*& stream,
                                                      const EventSourceInfo& source, const std::vector<std::string>&)
{
    return static_cast<NerioInstanceSemihosting*>(context)->createEventStream(stream, source);
}

NerioErrorCode NerioInstanceSemihosting::createEventStream(EventStream*& out, const EventSourceInfo& info)
{
    auto found = sourceIndexByEvSrcId.find(info.evSrcId);
    if (found == sourceIndexByEvSrcId.end())
        return E_unknown_event_source;
    SemihostingEventStream* stream = new SemihostingEventStream(this, found->second);
    {
        std::lock_guard<std::recursive_mutex> lock(callMutex);
        createdStreams.insert(stream);
    }
    out = stream;
    return E_ok;
}

NerioErrorCode NerioInstanceSemihosting::enableStream(SemihostingEventStream& stream)
{
    if (stream.isEnabled())
        return E_ok;
    const int32_t index = stream.getSourceIndex();
    if (index == kCallExtension) {
        if (!stream.isSyncEc())
            return E_error_enabling_event_stream;
        std::lock_guard<std::recursive_mutex> lock(callMutex);
        if (callState.load() != Idle)
            return E_error_enabling_event_stream;
        emitters[index].getStreams().insert(&stream);
    } else {
        emitters[index].getStreams().insert(&stream);
    }
    stream.markEnabled(true);
    return E_ok;
}

NerioErrorCode NerioInstanceSemihosting::disableStream(SemihostingEventStream& stream)
{
    if (!stream.isEnabled())
        return E_ok;
    const int32_t index = stream.getSourceIndex();
    if (index == kCallExtension) {
        std::lock_guard<std::recursive_mutex> lock(callMutex);
        if (callState.load() != Idle)
            return E_error_disabling_event_stream;
        emitters[index].getStreams().erase(&stream);
    } else {
        emitters[index].getStreams().erase(&stream);
    }
    stream.markEnabled(false);
    return E_ok;
}

void NerioInstanceSemihosting::forgetStream(SemihostingEventStream& stream)
{
    // Whatever the call state: a freed stream must not stay in a set. The
    // extension pass asks the set before each stream.
    std::lock_guard<std::recursive_mutex> lock(callMutex);
    emitters[stream.getSourceIndex()].getStreams().erase(&stream);
    createdStreams.erase(&stream);
}

bool NerioInstanceSemihosting::writeData(uint64_t fDes, const uint8_t* data, uint64_t size)
{
    NerioEventEmitter& output = emitters[kOutput];
    if (output.empty())
        return false;
    if (size == 0)
        return true;
    std::vector<uint64_t> words;
    for (EventStream* stream : output.getStreams()) {
        if (!static_cast<SemihostingEventStream*>(stream)->usesByteArray()) {
            words.assign(static_cast<size_t>((size + 7) / 8), 0);
            for (uint64_t i = 0; i < size; ++i)
                words[static_cast<size_t>(i / 8)] |= static_cast<uint64_t>(data[i]) << (8 * (i % 8));
            break;
        }
    }
    output.beginEvent(0, kNoPc);
    for (EventStream* stream : output.getStreams()) {
        static_cast<SemihostingEventStream*>(stream)->writeDataField(data, size, words);
        stream->writeField(kSizeKey, size);
        stream->writeField(kFDesKey, fDes);
    }
    output.emitEvent();
    return true;
}

NerioInstanceSemihosting::SemihostingInputBuffer* NerioInstanceSemihosting::findOrCreateBuffer(uint64_t fDes)
{
    auto found = inputBuffers.find(fDes);
    if (found != inputBuffers.end())
        return &found->second;
    if (inputBuffers.size() >= kMaxInputDescriptors)
        return nullptr;
    return &inputBuffers[fDes];
}

std::vector<uint8_t> NerioInstanceSemihosting::readData(uint64_t fDes, uint64_t maxCount, uint32_t flags)
{
    const bool raw = (flags & kRaw) != 0;
    const bool nonBlocking = (flags & kNonBlocking) != 0;
    bool unblockedEventDue = false;
    std::vector<uint8_t> result;
    {
        std::unique_lock<std::mutex> lock(inputMutex);
        // The model's own descriptors are not bounded: only clients' are.
        SemihostingInputBuffer* buffer = &inputBuffers[fDes];
        NerioEventEmitter& request = emitters[kInputRequest];
        if (buffer->bytes.empty() && (flags & kNoInputRequest) == 0 && !request.empty()) {
            unblockedEventDue = true;
            request.beginEvent(0, kNoPc);
            request.writeField(kFDesKey, fDes);
            if (nonBlocking)
                request.writeField(kNonBlockKey, true);
            if (raw)
                request.writeField(kRawKey, true);
            request.writeField(kSizeHintKey, maxCount);
            lock.unlock();
            request.emitEvent();
            lock.lock();
            buffer = &inputBuffers[fDes];
            if (!nonBlocking) {
                unblockFlag.exchange(0);
                while (buffer->bytes.empty()) {
                    lock.unlock();
                    instance->processConnectionMessages();
                    lock.lock();
                    buffer = &inputBuffers[fDes];
                    if (buffer->wake) {
                        buffer->wake = false;
                        break;
                    }
                    if (unblockFlag.exchange(0) != 0)
                        break;
                    if (!buffer->bytes.empty())
                        break;
                    // Nothing yet: sleep until an answer or the next turn.
                    inputCondition.wait_for(lock, kWaitTurn);
                }
            }
        }
        std::deque<uint8_t>& bytes = buffer->bytes;
        size_t take = bytes.size();
        if (maxCount != 0 && maxCount < take)
            take = static_cast<size_t>(maxCount);
        auto last = bytes.begin() + static_cast<std::ptrdiff_t>(take);
        if (!raw) {
            // Cooked input ends right after the first line feed.
            auto lineEnd = std::find(bytes.begin(), last, uint8_t(10));
            if (lineEnd != last)
                last = lineEnd + 1;
        }
        result.assign(bytes.begin(), last);
        bytes.erase(bytes.begin(), last);
    }
    NerioEventEmitter& unblocked = emitters[kInputUnblocked];
    if (unblockedEventDue && !unblocked.empty()) {
        unblocked.beginEvent(0, kNoPc);
        unblocked.writeField(kFDesKey, fDes);
        unblocked.emitEvent();
    }
    return result;
}

void NerioInstanceSemihosting::unblockRequests()
{
    {
        std::lock_guard<std::mutex> lock(inputMutex);
        unblockFlag.store(1);
    }
    inputCondition.notify_all();
}

void NerioInstanceSemihosting::emitCallEvent(std::unique_lock<std::recursive_mutex>& lock, uint64_t operation,
                                             uint64_t parameter)
{
    NerioEventEmitter& call = emitters[kCall];
    if (call.empty())
        return;
    call.beginEvent(0, kNoPc);
    call.writeField(kOperationKey, operation);
    call.writeField(kParameterKey, parameter);
    callEvents.take(call);
    // Sent with the mutex released: a client's callback may enable or
    // disable streams from any thread, and waits for it.
    lock.unlock();
    try {
        callEvents.send();
    } catch (...) {
        lock.lock();
        throw;
    }
    lock.lock();
}

namespace {

const char callInProgressText[] = "Cannot perform a semihosting call while another semihosting call is in progress.";

} // namespace

NerioInstanceSemihosting::SemihostingCallResult NerioInstanceSemihosting::semihostingCall(uint64_t operation,
                                                                                           uint64_t parameter)
{
    std::unique_lock<std::recursive_mutex> lock(callMutex);
    // The call is in progress before its call event goes out with the mutex
    // released: a call from another thread (or from a callback) meanwhile is
    // refused instead of running inside this one. The mark is cleared under
    // the mutex on every way out.
    if (callInProgress)
        throw NerioInternalError(callInProgressText);
    callInProgress = true;
    struct ClearMark {
        std::unique_lock<std::recursive_mutex>& lock;
        bool& mark;
        ~ClearMark()
        {
            if (!lock.owns_lock())
                lock.lock();
            mark = false;
        }
    } clearMark{lock, callInProgress};
    SemihostingCallResult result;
    switch (callState.load()) {
    case NoExtensions:
        emitCallEvent(lock, operation, parameter);
        return result;
    case Idle:
        emitCallEvent(lock, operation, parameter);
        runExtensionPass(lock, operation, parameter);
        result.handled = callState.load() == ClientReturned;
        result.retval = result.handled ? returnValue : 0;
        callState = Idle;
        return result;
    default:
        throw NerioInternalError(callInProgressText);
    }
}

void NerioInstanceSemihosting::runExtensionPass(std::unique_lock<std::recursive_mutex>& lock, uint64_t operation,
                                                uint64_t parameter)
{
    returnValue = 0;
    NerioEventEmitter& extension = emitters[kCallExtension];
    // The set changes only while Idle, and streams that are destroyed
    // meanwhile leave it: each is asked for before its turn.
    const NerioEventEmitter::StreamSet snapshot = extension.getStreams();
    for (EventStream* stream : snapshot) {
        if (!extension.contains(stream))
            continue;
        callState = WaitingForClient;
        stream->beginEvent(0, kNoPc);
        stream->writeField(kOperationKey, operation);
        stream->writeField(kParameterKey, parameter);
        lock.unlock();
        bool sent = false;
        try {
            sent = stream->endEvent(true);
        } catch (...) {
            lock.lock();
            throw;
        }
        lock.lock();
        if (!sent && callState.load() == WaitingForClient) {
            // Filtered out or counted: no answer will come for this stream.
            callState = ClientNotImplemented;
        }
        while (callState.load() == WaitingForClient) {
            lock.unlock();
            instance->processConnectionMessages();
            lock.lock();
            if (callState.load() != WaitingForClient)
                break;
            callCondition.wait_for(lock, kWaitTurn);
        }
        switch (callState.load()) {
        case ClientNotImplemented:
            continue;
        case ClientReturned:
            return;
        case NoExtensions:
        case Idle:
        case WaitingForClient:
            throw NerioInternalError("Unexpected semihosting state transition.");
        default:
            return;
        }
    }
}

void NerioInstanceSemihosting::semihosting_provideInputData(NerioReceivedRequest& request)
{
    const uint64_t fDes = request.getU64Arg(kArgFDesKey);
    std::vector<uint8_t> data;
    request.getArg(kArgDataKey, data);
    uint64_t size = 0;
    if (request.getOptionalArg(kArgSizeKey, size) && size < data.size())
        data.resize(static_cast<size_t>(size));
    {
        std::lock_guard<std::mutex> lock(inputMutex);
        SemihostingInputBuffer* buffer = findOrCreateBuffer(fDes);
        if (buffer == nullptr)
            throw NerioErrorExceptionString(E_unknown_file_descriptor, "Too many file descriptors");
        if (data.size() > kMaxBufferedBytes - buffer->bytes.size())
            throw NerioErrorExceptionString(E_data_size_error, "Too much input data buffered");
        if (data.empty())
            buffer->wake = true;
        else
            buffer->bytes.insert(buffer->bytes.end(), data.begin(), data.end());
    }
    inputCondition.notify_all();
    instance->sendResponse(request, request.finishEmptyResult());
}

void NerioInstanceSemihosting::semihosting_return(NerioReceivedRequest& request)
{
    {
        std::lock_guard<std::recursive_mutex> lock(callMutex);
        if (callState.load() != WaitingForClient)
            throw NerioErrorExceptionString(E_invalid_context, "Unprompted semihosting_return() call.");
        // The retval is read before the state changes: a missing or bad one
        // answers the reader's error and counts as not implemented.
        uint64_t retval = 0;
        try {
            retval = request.getU64Arg(kArgRetvalKey);
        } catch (...) {
            callState = ClientNotImplemented;
            callCondition.notify_all();
            throw;
        }
        returnValue = retval;
        callState = ClientReturned;
    }
    callCondition.notify_all();
    instance->sendResponse(request, request.finishEmptyResult());
}

void NerioInstanceSemihosting::semihosting_notImplemented(NerioReceivedRequest& request)
{
    {
        std::lock_guard<std::recursive_mutex> lock(callMutex);
        if (callState.load() != WaitingForClient)
            throw NerioErrorExceptionString(E_invalid_context, "Unprompted semihosting_notImplemented() call.");
        callState = ClientNotImplemented;
    }
    callCondition.notify_all();
    instance->sendResponse(request, request.finishEmptyResult());
}

} // namespace r0main
} // namespace nerio
