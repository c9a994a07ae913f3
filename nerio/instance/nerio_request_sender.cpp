#include "nerio/instance/nerio_request_sender.h"

#include "nerio/codec/nerio_error_exception_request.h"
#include "nerio/codec/nerio_log.h"
#include "nerio/codec/nerio_received_request.h"
#include "nerio/codec/nerio_request.h"
#include "nerio/codec/u64json_message_words.h"
#include "nerio/instance/nerio_connection_interface.h"
#include "nerio/instance/nerio_interface.h"

namespace nerio {
namespace r0main {

namespace {

const char* const kNoInstIdText = "Calling instance has no instId yet. instanceRegistry_registerInstance() must be "
                                  "called before calling Nerio functions.";

// Word 2 of the request, the target; 0 for words that are no message.
uint64_t targetOf(const NerioRequest& request)
{
    const NerioU64JsonWriter& message = request.getMessage();
    return nerioMessageGetInstId(message.data(), message.data() + message.size());
}

} // namespace

NerioRequestSender::NerioRequestSender(NerioLog* log) : pendingRequests(log), log(log) {}

bool NerioRequestSender::sendRequest(NerioRequest& request, bool raise)
{
    if (!request.expectsResponse()) {
        const uint64_t* words = request.finishMessage();
        if (systemInterface != nullptr)
            systemInterface->nerioHandleMessage(words);
        return false;
    }
    if (!request.hasResponse()) {
        const uint64_t id = idPrefix | requestCounter.fetch_add(1);
        request.setRequestId(id);
        if ((idPrefix >> 32) == (kUnregisteredPrefix >> 32) || systemInterface == nullptr) {
            // Answered here: nothing leaves an instance without an id.
            const uint64_t* words = request.finishMessage();
            NerioReceivedRequest local(words);
            request.setResponse(local.setError(E_not_connected, kNoInstIdText, std::string()));
        } else {
            pendingRequests.add(&request);
            try {
                const uint64_t* words = request.finishMessage();
                systemInterface->nerioHandleMessage(words);
                if (request.noWait())
                    return false;
                waitForResponse(request);
            } catch (...) {
                // Out of the set before the owner can free it; a response
                // already taken out by a deliverer is waited for.
                if (!pendingRequests.remove(&request) && !request.noWait())
                    pendingRequests.waitForResponse(request);
                throw;
            }
        }
    }
    return finishResponse(request, raise);
}

void NerioRequestSender::waitForResponse(NerioRequest& request)
{
    while (!pendingRequests.hasResponse(request)) {
        const int32_t code = connection != nullptr ? connection->processMessages(true)
                                                   : E_current_thread_does_not_have_a_message_queue;
        if (code == E_current_thread_does_not_have_a_message_queue) {
            pendingRequests.waitForResponse(request);
        } else if (code != 0) {
            throw NerioErrorException(static_cast<NerioErrorCode>(code));
        }
    }
}

bool NerioRequestSender::finishResponse(NerioRequest& request, bool raise)
{
    request.decodeResponse();
    if (request.getErrorCode() == 0)
        return true;
    const std::string callerName = log != nullptr ? log->getName() : std::string();
    const std::string targetName = log != nullptr ? log->instanceIdToName(targetOf(request)) : std::string();
    NerioErrorExceptionRequest error(request, callerName, targetName);
    if (raise)
        throw error;
    lastErrorText = error.getMessage();
    return false;
}

} // namespace r0main
} // namespace nerio
