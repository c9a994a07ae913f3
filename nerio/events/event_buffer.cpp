#include "nerio/events/event_buffer.h"

#include "nerio/codec/nerio_u64json_encoded_key.h"
#include "nerio/codec/nerio_u64json_request_writer.h"
#include "nerio/codec/nerio_u64json_writer_container.h"
#include "nerio/codec/u64json_encoding.h"
#include "nerio/codec/well_known_keys.h"
#include "nerio/events/nerio_instance_event.h"
#include "nerio/instance/nerio_instance.h"
#include "nerio/support/nerio_error_u64json_encoding_error.h"

#include <algorithm>
#include <cstring>

namespace nerio {
namespace r0main {

namespace {

uint64_t shortStringWord(const char* text)
{
    NerioU64JsonWriter word;
    word.writeCString(text);
    return word.data()[0];
}

uint64_t withLength(uint64_t header, uint64_t length) { return (header & ~kU64JsonLow48Mask) | length; }

} // namespace

EventBuffer::EventBuffer(const std::string& mode, uint64_t capacityWords, const std::string& ebcFunc,
                         uint64_t ebcInstId, bool syncEbc, uint64_t evBufId, uint64_t sInstId,
                         NerioInstanceEvent* owner)
    : mode(mode),
      modeKind(mode == "overwrite" ? Mode::Overwrite : mode == "drop" ? Mode::Drop : Mode::Send),
      capacity(capacityWords),
      ebcFunc(ebcFunc),
      ebcInstId(ebcInstId),
      syncEbc(syncEbc),
      evBufId(evBufId),
      sendReason(shortStringWord("send")),
      flushReason(shortStringWord("flush")),
      owner(owner)
{
    buildResponseTemplate();
    buildRequestTemplate(sInstId);
    headerSize = std::max(responseTemplate.size(), requestTemplate.size());
    clear();
}

EventBuffer::~EventBuffer()
{
    NerioInstance* instance = owner != nullptr ? owner->getInstance() : nullptr;
    if (instance == nullptr)
        return;
    for (const SourceStream& stream : sourceStreams) {
        try {
            instance->raisingCallAdapter().eventStream_destroy(stream.sInstId, stream.esId);
        } catch (const NerioErrorException& error) {
            owner->getLog().error("%s\n", error.getMessage().c_str());
        } catch (...) {
            // A destructor cannot report anything else; the next stream is
            // still destroyed.
        }
    }
}

void EventBuffer::buildResponseTemplate()
{
    NerioU64JsonWriter words;
    NerioU64JsonWriter::Container response = words.beginResponse(0);
    // Error code 0 stays; the null result makes room for {"events": [...]}.
    words.truncate(4);
    NerioU64JsonWriter::Container result = words.beginContainer();
    responseResultIndex = result.getIndex();
    NerioU64JsonWriter::Container events = result.beginMember(kEventsKey);
    responseEventsIndex = events.getIndex();
    // Left open: the header words are patched when the template is used.
    events.release();
    result.release();
    response.release();
    responseTemplate.assign(words.data(), words.data() + words.size());
}

void EventBuffer::buildRequestTemplate(uint64_t sInstId)
{
    NerioU64JsonWriter words;
    {
        NerioU64JsonRequestWriter request(words, ebcFunc, ebcInstId);
        requestParamsIndex = request.params.getIndex();
        request.params.addMember(kSInstIdKey, sInstId);
        request.params.addMember(kEvBufIdKey, evBufId);
        request.params.addMemberKey(kReasonKey);
        requestReasonIndex = words.size();
        words.writeCString("");
        NerioU64JsonWriter::Container events = request.params.beginMember(kEventsKey);
        requestEventsIndex = events.getIndex();
        events.release();
        request.params.release();
        request.message.release();
    }
    // The request id word stays 0 until the request sender fills it in.
    words.word(0) = (syncEbc ? kU64JsonRequestType : kU64JsonNotificationType) | kU64JsonVersionBits | words.size();
    requestTemplate.assign(words.data(), words.data() + words.size());
}

void EventBuffer::clear()
{
    if (storage.size() < headerSize) {
        const std::vector<uint64_t> zeros(static_cast<size_t>(headerSize - storage.size()), 0);
        storage.appendWords(zeros.data(), zeros.size());
    }
    storage.truncate(static_cast<size_t>(headerSize));
    eventCount = 0;
}

void EventBuffer::appendEvent(NerioU64JsonWriter& out, uint64_t esInfoId, uint64_t time, const uint64_t* fields)
{
    NerioU64JsonWriter::Container event = out.beginContainer();
    if (fields != nullptr) {
        event.addMemberKey(kFieldsKey);
        out.appendValue(fields);
    }
    event.addMember(kTimeKey, time);
    event.addMember(kEsInfoIdKey, esInfoId);
    event.endObject();
}

void EventBuffer::addEvent(uint64_t esInfoId, uint64_t time, const uint64_t* fields)
{
    if (sending) {
        // The content is being sent and must not change.
        NerioU64JsonWriter event;
        appendEvent(event, esInfoId, time, fields);
        deferred.emplace_back(event.data(), event.data() + event.size());
        return;
    }
    if (modeKind == Mode::Drop && usedWords() >= capacity)
        return;
    appendEvent(storage, esInfoId, time, fields);
    ++eventCount;
    afterAppend();
}

void EventBuffer::afterAppend()
{
    if (modeKind == Mode::Overwrite && usedWords() / 2 >= capacity)
        dropOldestEvents(capacity);
    else if (modeKind == Mode::Send && usedWords() >= capacity && owner != nullptr)
        owner->sendEventBuffer(*this, false); // may delete this buffer
}

void EventBuffer::replayDeferredEvents()
{
    std::vector<std::vector<uint64_t>> events;
    events.swap(deferred);
    for (const std::vector<uint64_t>& event : events) {
        if (modeKind == Mode::Drop && usedWords() >= capacity)
            continue;
        storage.appendWords(event.data(), event.size());
        ++eventCount;
        if (modeKind == Mode::Overwrite && usedWords() / 2 >= capacity)
            dropOldestEvents(capacity);
    }
}

void EventBuffer::dropOldestEvents(uint64_t maxWords)
{
    if (usedWords() <= maxWords)
        return;
    const uint64_t* begin = eventsBegin();
    const uint64_t* end = eventsEnd();
    const uint64_t* kept = begin;
    uint64_t dropped = 0;
    while (kept < end) {
        const uint64_t length = u64JsonValueLength(kept);
        if (length == 0 || length > static_cast<uint64_t>(end - kept))
            throw NerioErrorU64JsonEncodingError("Out of data.");
        const uint64_t* next = kept + length;
        if (static_cast<uint64_t>(end - next) <= maxWords)
            break;
        kept = next;
        ++dropped;
    }
    const size_t keptWords = static_cast<size_t>(end - kept);
    if (kept != begin)
        std::memmove(storage.data() + headerSize, kept, keptWords * sizeof(uint64_t));
    storage.truncate(static_cast<size_t>(headerSize) + keptWords);
    eventCount -= dropped;
}

void EventBuffer::prepareRequest(bool isFlush)
{
    const uint64_t eventWords = usedWords();
    const uint64_t length = requestTemplate.size();
    uint64_t* message = storage.data() + requestStart();
    std::copy(requestTemplate.begin(), requestTemplate.end(), message);
    message[0] = withLength(message[0], length + eventWords);
    message[2] = ebcInstId;
    message[requestParamsIndex] = kU64JsonObjectHeader | (length - requestParamsIndex + eventWords);
    message[requestReasonIndex] = isFlush ? flushReason : sendReason;
    message[requestEventsIndex] = kU64JsonArrayHeader | (length - requestEventsIndex + eventWords);
    message[requestEventsIndex + 1] = eventCount;
}

const uint64_t* EventBuffer::prepareResponse(uint64_t requestId)
{
    const uint64_t eventWords = usedWords();
    const uint64_t length = responseTemplate.size();
    uint64_t* message = storage.data() + (headerSize - length);
    std::copy(responseTemplate.begin(), responseTemplate.end(), message);
    message[0] = kU64JsonResponseType | kU64JsonVersionBits | (length + eventWords);
    message[1] = requestId;
    message[2] = requestId >> 32;
    message[responseResultIndex] = kU64JsonObjectHeader | (length - responseResultIndex + eventWords);
    message[responseEventsIndex] = kU64JsonArrayHeader | (length - responseEventsIndex + eventWords);
    message[responseEventsIndex + 1] = eventCount;
    return message;
}

void EventBuffer::lendStorage(std::vector<uint64_t>& words)
{
    storage.swapWords(words);
    // The request template is the longer one and starts the storage; were
    // it not, the message would have to start at word 0 of what is lent.
    if (requestStart() != 0)
        words.erase(words.begin(), words.begin() + static_cast<std::ptrdiff_t>(requestStart()));
    sending = true;
}

void EventBuffer::returnStorage(std::vector<uint64_t>& words)
{
    storage.swapWords(words);
    sending = false;
    clear();
}

} // namespace r0main
} // namespace nerio
