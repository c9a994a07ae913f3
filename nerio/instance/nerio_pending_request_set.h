// The requests of one sender that wait for their responses. A response is
// matched by its request id, copied into its request and the waiters are
// woken. The set holds plain pointers: a request leaves it when its
// response arrives or when its sender gives up on it, always before its
// owner frees it.
#pragma once

#include "nerio/instance/nerio_interface.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <set>

namespace nerio {
namespace r0main {

class NerioLog;
class NerioRequest;

class NerioPendingRequestSet : public NerioInterface {
public:
    explicit NerioPendingRequestSet(NerioLog* log) : log(log) {}
    NerioPendingRequestSet(const NerioPendingRequestSet&) = delete;
    NerioPendingRequestSet& operator=(const NerioPendingRequestSet&) = delete;

    // A response (anything else raises NerioInternalError). An id that no
    // request waits for is dropped with a warning.
    void nerioHandleMessage(const uint64_t* message) override;

    void add(NerioRequest* request);
    // Takes the request out when it is still waiting; true when it was.
    bool remove(NerioRequest* request);
    size_t size();

    // Whether the request holds its response, read under the response lock.
    bool hasResponse(const NerioRequest& request);
    // Blocks until the request holds its response.
    void waitForResponse(const NerioRequest& request);

private:
    std::condition_variable responseCondition;
    std::mutex responseMutex;
    std::mutex setMutex;
    std::set<NerioRequest*> pending;
    NerioLog* log;
};

} // namespace r0main
} // namespace nerio
