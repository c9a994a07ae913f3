#include "nerio/instance/nerio_pending_request_set.h"

#include "nerio/codec/nerio_log.h"
#include "nerio/codec/nerio_request.h"
#include "nerio/codec/u64json_message_words.h"
#include "nerio/support/nerio_internal_error.h"

namespace nerio {
namespace r0main {

void NerioPendingRequestSet::nerioHandleMessage(const uint64_t* message)
{
    if (message == nullptr || !nerioIsResponseHeader(message[0]))
        throw NerioInternalError("NerioPendingRequestSet::nerioHandleMessage() must only be called with responses.");
    const uint64_t id = message[1];
    NerioRequest* found = nullptr;
    size_t count = 0;
    {
        std::lock_guard<std::mutex> lock(setMutex);
        for (NerioRequest* request : pending) {
            if (request->getRequestId() == id) {
                found = request;
                break;
            }
        }
        if (found != nullptr)
            pending.erase(found);
        count = pending.size();
    }
    if (found == nullptr) {
        if (log != nullptr)
            log->warning("NerioPendingRequestSet: Received response with request id 0x%016llx but no such request is "
                         "waiting for a response (numPendingRequests=%lld).\n",
                         static_cast<unsigned long long>(id), static_cast<long long>(count));
        return;
    }
    {
        std::lock_guard<std::mutex> lock(responseMutex);
        found->setResponse(message);
    }
    responseCondition.notify_all();
}

void NerioPendingRequestSet::add(NerioRequest* request)
{
    std::lock_guard<std::mutex> lock(setMutex);
    pending.insert(request);
}

bool NerioPendingRequestSet::remove(NerioRequest* request)
{
    std::lock_guard<std::mutex> lock(setMutex);
    return pending.erase(request) != 0;
}

size_t NerioPendingRequestSet::size()
{
    std::lock_guard<std::mutex> lock(setMutex);
    return pending.size();
}

bool NerioPendingRequestSet::hasResponse(const NerioRequest& request)
{
    std::lock_guard<std::mutex> lock(responseMutex);
    return request.hasResponse();
}

void NerioPendingRequestSet::waitForResponse(const NerioRequest& request)
{
    std::unique_lock<std::mutex> lock(responseMutex);
    responseCondition.wait(lock, [&request] { return request.hasResponse(); });
}

} // namespace r0main
} // namespace nerio
