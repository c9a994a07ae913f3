// Event buffers: creating them with their streams in the source
// instances, the ingress of their events, flushing, destroying, and the
// response that answers a synchronous step with a buffer's content.
#include "nerio/events/nerio_instance_event.h"

#include "nerio/codec/nerio_received_request.h"
#include "nerio/codec/nerio_request.h"
#include "nerio/codec/nerio_u64json_encoded_key.h"
#include "nerio/codec/well_known_keys.h"
#include "nerio/events/event_buffer.h"
#include "nerio/instance/nerio_instance.h"
#include "nerio/records/event_buffer_info.h"
#include "nerio/records/event_stream_info.h"
#include "nerio/support/nerio_error_exception_string.h"
#include "nerio/support/nerio_number_utils.h"

namespace nerio {
namespace r0main {

namespace {

// In bytes: 0x100000 is 1048576 bytes, which capacityInWords turns into 131072 words.
constexpr uint64_t kDefaultBufferSize = 0x100000;

bool isBufferMode(const std::string& mode) { return mode == "send" || mode == "overwrite" || mode == "drop"; }

// (bufferSize + 7) / 8 without wrapping for sizes near 2^64.
uint64_t capacityInWords(uint64_t bufferSize) { return bufferSize / 8 + (bufferSize % 8 != 0 ? 1 : 0); }

} // namespace

bool NerioInstanceEvent::hasEventBuffer(uint64_t evBufId) const { return getEventBuffer(evBufId) != nullptr; }

EventBuffer* NerioInstanceEvent::getEventBuffer(uint64_t evBufId) const
{
    // Null stands both for an id past the end and for a slot whose buffer was destroyed.
    return evBufId < buffers.size() ? buffers[static_cast<size_t>(evBufId)] : nullptr;
}

const uint64_t* NerioInstanceEvent::eventBufferResponse(uint64_t evBufId, uint64_t requestId)
{
    EventBuffer* buffer = getEventBuffer(evBufId);
    // During a send the storage is lent to the outgoing request, so there is no content here to
    // build a response from.
    if (buffer == nullptr || buffer->isSending())
        return nullptr;
    return buffer->prepareResponse(requestId);
}

void NerioInstanceEvent::clearEventBuffer(uint64_t evBufId)
{
    EventBuffer* buffer = getEventBuffer(evBufId);
    // Skipped during a send for the same reason: the storage is out and comes back when the call
    // returns.
    if (buffer != nullptr && !buffer->isSending())
        buffer->clear();
}

void NerioInstanceEvent::routeBufferStream(uint64_t sInstId, uint64_t esId, EventBuffer* buffer, uint64_t esInfoId)
{
    // Both levels grow on demand: sInstId 3 with esId 5 needs at least 4 rows and 6 entries in
    // that row. eventBuffer_create checks both ids against their limits before it calls this.
    if (sInstId >= bufferSourceTable.size())
        bufferSourceTable.resize(static_cast<size_t>(sInstId) + 1);
    std::vector<BufferRoute>& routes = bufferSourceTable[static_cast<size_t>(sInstId)];
    if (esId >= routes.size())
        routes.resize(static_cast<size_t>(esId) + 1);
    // A source may give an old stream id to a new stream; the newer route then replaces the older
    // one.
    routes[static_cast<size_t>(esId)] = BufferRoute{buffer, esInfoId};
}

void NerioInstanceEvent::unrouteBuffer(EventBuffer* buffer)
{
    // A buffer has one route per source stream, so the scan goes through the whole table instead
    // of stopping at the first match. An emptied route makes ec_eventBuffer treat late events as
    // stray.
    for (std::vector<BufferRoute>& routes : bufferSourceTable) {
        for (BufferRoute& route : routes) {
            if (route.buffer == buffer)
                route = BufferRoute();
        }
    }
}

void NerioInstanceEvent::deleteBuffer(EventBuffer* buffer)
{
    // A buffer whose content is being sent goes when the send returns.
    if (buffer->isSending())
        buffer->setDestroyAfterSend();
    else
        delete buffer;
}

void NerioInstanceEvent::destroyEventBuffer(uint64_t evBufId)
{
    EventBuffer* buffer = getEventBuffer(evBufId);
    if (buffer == nullptr)
        return;
    // Routes and slot go before the buffer does, so nothing here still leads to it while it is
    // being deleted. Its id is free at once, even if the buffer itself lives on until its send
    // returns.
    unrouteBuffer(buffer);
    buffers[static_cast<size_t>(evBufId)] = nullptr;
    freeBufferIds.push_back(evBufId);
    deleteBuffer(buffer);
}

void NerioInstanceEvent::destroyAllEventBuffers()
{
    for (size_t evBufId = 0; evBufId < buffers.size(); ++evBufId)
        destroyEventBuffer(evBufId);
}

bool NerioInstanceEvent::sendEventBuffer(EventBuffer& buffer, bool isFlush)
{
    // A call made while the buffer is being sent does nothing; the outer call replays the deferred
    // events afterwards.
    if (buffer.isSending())
        return true;
    buffer.prepareRequest(isFlush);
    std::vector<uint64_t> words;
    // The content is moved, not copied: from the buffer into words and from there into the
    // request.
    buffer.lendStorage(words);
    NerioRequest request;
    request.adoptMessage(words);
    // Adopting an empty vector hands the message storage back. This has to run on success and on
    // failure alike, before the buffer is deleted or used again.
    auto takeBack = [&]() {
        std::vector<uint64_t> back;
        request.adoptMessage(back);
        buffer.returnStorage(back);
    };
    try {
        if (instance != nullptr)
            instance->quietCallAdapter().sendRequest(request);
    } catch (...) {
        takeBack();
        // The buffer was destroyed during the failed call. A caller that catches the exception
        // cannot assume that the buffer still exists.
        if (buffer.isDestroyAfterSend())
            delete &buffer;
        throw;
    }
    takeBack();
    // destroyEventBuffer has already cleared slot and routes; only the object was left for this
    // call to delete. After false the caller's reference is dead.
    if (buffer.isDestroyAfterSend()) {
        delete &buffer;
        return false;
    }
    if (buffer.hasDeferredEvents()) {
        buffer.replayDeferredEvents();
        // The replayed events alone may fill a "send" buffer again, so it is sent once more, as an
        // ordinary send even after a flush. The result is passed on because the buffer can be
        // destroyed during that call too.
        if (buffer.getMode() == "send" && buffer.usedWords() >= buffer.getCapacity())
            return sendEventBuffer(buffer, false);
    }
    return true;
}

void NerioInstanceEvent::eventBuffer_create(NerioReceivedRequest& request)
{
    std::vector<EventStreamInfo> infos;
    request.getArg(kEventStreamInfosKey, infos);
    const std::string mode = request.getOptionalStringArg(kModeKey, "send");
    if (!isBufferMode(mode))
        throw NerioErrorExceptionString(E_unsupported_mode, "Unknown event buffer mode");
    // All arguments are read and checked before a slot is taken, so a bad one leaves nothing to
    // undo.
    const uint64_t bufferSize = request.getOptionalU64Arg(kBufferSizeKey, kDefaultBufferSize);
    const std::string ebcFunc = request.getOptionalStringArg(kEbcFuncKey, "ebc_default");
    const uint64_t ebcInstId = request.getOptionalU64Arg(kEbcInstIdKey, request.getCallerInstId());
    const bool syncEbc = request.getOptionalBoolArg(kSyncEbcKey, false);
    if (bufferSize > kMaxBufferSize)
        throw NerioErrorExceptionString(E_unsupported_argument_value,
                                        "bufferSize must be at most " + toDecimalString(kMaxBufferSize));
    // sInstId becomes a row index in bufferSourceTable, so the limit also bounds that table.
    for (const EventStreamInfo& info : infos) {
        if (info.sInstId >= kMaxSourceInstanceId)
            throw NerioErrorExceptionString(E_unknown_instance_id, "Unknown instance id " +
                                                                       toDecimalString(info.sInstId) +
                                                                       " in eventStreamInfos");
    }

    uint64_t evBufId = buffers.size();
    // The id freed last is used first. Otherwise buffers and bufferGenerations grow together,
    // since both are indexed by evBufId.
    if (!freeBufferIds.empty()) {
        evBufId = freeBufferIds.back();
        freeBufferIds.pop_back();
    } else {
        buffers.push_back(nullptr);
        bufferGenerations.push_back(0);
    }
    // The size is rounded up to whole words: 20 bytes give 3 words, 16 give 2.
    EventBuffer* buffer = new EventBuffer(mode, capacityInWords(bufferSize), ebcFunc, ebcInstId, syncEbc, evBufId,
                                          ownInstanceId(), this);
    buffers[static_cast<size_t>(evBufId)] = buffer;
    // Counting starts at 1, so the 0 of a fresh slot matches no buffer. If id 2 was filled by
    // creation 7, destroyed and filled again by creation 8, the slot is not null, yet stillExists
    // is false for creation 7.
    const uint64_t generation = ++lastBufferGeneration;
    bufferGenerations[static_cast<size_t>(evBufId)] = generation;
    // The remote calls below let other requests in, which may destroy this
    // buffer and give its id to another one.
    auto stillExists = [&] {
        return buffers[static_cast<size_t>(evBufId)] != nullptr &&
               bufferGenerations[static_cast<size_t>(evBufId)] == generation;
    };
    auto destroyedMeanwhile = [] {
        return NerioErrorExceptionString(E_unknown_event_buffer_id,
                                         "The event buffer was destroyed while it was created");
    };
    try {
        for (size_t i = 0; i < infos.size(); ++i) {
            // A reference, so the ids found below end up in the answer.
            EventStreamInfo& info = infos[i];
            if (info.evSrcId == kNone) {
                if (info.evSrcName.empty())
                    throw NerioErrorExceptionString(E_unknown_event_source_id, "Need either event source id or name");
                EventSourceInfo source;
                instance->raisingCallAdapter().event_getEventSource(info.sInstId, source, info.evSrcName);
                info.evSrcId = source.evSrcId;
                // Has to be asked after each remote call and before buffer is used again, since
                // the pointer may be dangling by then.
                if (!stillExists())
                    throw destroyedMeanwhile();
            }
            uint64_t esId = kNone;
            // The new stream calls ec_eventBuffer on this instance, which passes its events to the
            // buffer through the route made below. Without a field selection a null pointer is
            // passed.
            instance->raisingCallAdapter().eventStream_create(
                info.sInstId, esId, info.evSrcId, ownInstanceId(), info.hasFields ? &info.fields : nullptr,
                "ec_eventBuffer", false, 0, nullptr, false, false, false, &info.options, 0, false);
            info.esId = esId;
            if (!stillExists()) {
                // The buffer took its earlier streams along; this one
                // exists only at its source.
                try {
                    instance->raisingCallAdapter().eventStream_destroy(info.sInstId, esId);
                } catch (const NerioErrorException& error) {
                    log.error("%s\n", error.getMessage().c_str());
                }
                throw destroyedMeanwhile();
            }
            // Recorded before the id is checked, so that destroying the buffer also covers a
            // stream whose id is refused.
            buffer->addSourceStream(esId, info.sInstId);
            if (esId >= kMaxEventStreamId)
                throw NerioErrorExceptionString(E_unsupported_argument_value,
                                                "Instance " + toDecimalString(info.sInstId) +
                                                    " answered the event stream id " + toDecimalString(esId) +
                                                    ", which is too large");
            // The position i becomes the esInfoId, which tells the events of the buffer's streams
            // apart. An event that arrives before this route exists is logged as stray.
            routeBufferStream(info.sInstId, esId, buffer, i);
        }
    } catch (...) {
        // Only this creation's own buffer is destroyed; the id may already name a later one, which
        // must be left alone.
        if (stillExists())
            destroyEventBuffer(evBufId);
        throw;
    }
    EventBufferInfo answer;
    answer.evBufId = evBufId;
    answer.eventStreamInfos = std::move(infos);
    NerioU64JsonWriter& out = request.beginResult();
    out.writeEventBufferInfo(answer);
    instance->sendResponse(request, request.endResponse());
}

void NerioInstanceEvent::eventBuffer_flush(NerioReceivedRequest& request)
{
    const uint64_t evBufId = request.getU64Arg(kEvBufIdKey);
    EventBuffer* buffer = getEventBuffer(evBufId);
    if (buffer == nullptr)
        throw NerioErrorExceptionString(E_unknown_event_buffer_id, "Unknown event buffer id (in eventBuffer_flush())");
    // Done before sendEventBuffer, which prepares the request from what is then in the buffer.
    if (buffer->getMode() == "overwrite")
        buffer->dropOldestEvents(buffer->getCapacity());
    // The result can be ignored because the buffer is not touched afterwards, whether or not it
    // survived the call.
    sendEventBuffer(*buffer, true);
    instance->sendResponse(request, request.finishEmptyResult());
}

void NerioInstanceEvent::eventBuffer_destroy(NerioReceivedRequest& request)
{
    const uint64_t evBufId = request.getU64Arg(kEvBufIdKey);
    // destroyEventBuffer silently ignores an unknown id, so the client's error has to be raised
    // here.
    if (!hasEventBuffer(evBufId))
        throw NerioErrorExceptionString(E_unknown_event_buffer_id,
                                        "Unknown event buffer id (in eventBuffer_destroy())");
    destroyEventBuffer(evBufId);
    instance->sendResponse(request, request.finishEmptyResult());
}

void NerioInstanceEvent::ec_eventBuffer(NerioReceivedRequest& request)
{
    // A missing id becomes kNone, which lies beyond any table size, so the range check below also
    // covers absent arguments.
    const uint64_t sInstId = request.getOptionalU64Arg(kSInstIdKey, kNone);
    const uint64_t esId = request.getOptionalU64Arg(kEsIdKey, kNone);
    const BufferRoute* route = nullptr;
    // sInstId is tested first because the second test already indexes the row.
    if (sInstId < bufferSourceTable.size() && esId < bufferSourceTable[static_cast<size_t>(sInstId)].size())
        route = &bufferSourceTable[static_cast<size_t>(sInstId)][static_cast<size_t>(esId)];
    // The route may exist but be empty, when its buffer was destroyed or when the row only grew
    // past this id.
    if (route != nullptr && route->buffer != nullptr) {
        const uint64_t time = request.getOptionalU64Arg(kTimeKey, kNone);
        const uint64_t* fields = request.getArgWords(kFieldsKey);
        route->buffer->addEvent(route->esInfoId, time, fields);
    } else {
        // Not an error: events can still be under way when their buffer is destroyed. A missing id
        // appears as -1 here, since kNone is printed as a signed number.
        log.info("Ignoring stray ec_eventBuffer(sInstId=%lld, esId=%lld) call from unknown source instance or unknown "
                 "event stream.\n",
                 static_cast<long long>(sInstId), static_cast<long long>(esId));
    }
    // The streams of a buffer send notifications; a caller that asked for
    // an answer all the same must not wait forever.
    if (request.expectsResponse())
        instance->sendResponse(request, request.finishEmptyResult());
}

} // namespace r0main
} // namespace nerio
