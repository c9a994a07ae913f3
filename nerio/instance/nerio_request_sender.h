// Sends the requests of one instance: gives each an id (the caller's
// instance id in the upper half, a counter in the lower), keeps it pending,
// sends it into the system and waits for its response, delivering this
// thread's messages meanwhile or sleeping until another thread delivers.
#pragma once

#include "nerio/instance/nerio_pending_request_set.h"

#include <atomic>
#include <cstdint>
#include <string>

namespace nerio {
namespace r0main {

class NerioConnectionInterface;
class NerioInterface;
class NerioLog;
class NerioRequest;

class NerioRequestSender {
public:
    // The id prefix of an instance that is not registered.
    static constexpr uint64_t kUnregisteredPrefix = 0xE000000000000000ull;

    explicit NerioRequestSender(NerioLog* log);
    NerioRequestSender(const NerioRequestSender&) = delete;
    NerioRequestSender& operator=(const NerioRequestSender&) = delete;

    // True when the request got a success response. False for a
    // notification, a request sent without waiting and, unless raise is
    // set, an error response (its message becomes the last error text).
    // With raise an error response throws NerioErrorExceptionRequest.
    bool sendRequest(NerioRequest& request, bool raise);

    uint64_t callerInstanceId() const { return idPrefix >> 32; }
    bool hasInstanceId() const { return (idPrefix >> 32) != (kUnregisteredPrefix >> 32); }

    NerioConnectionInterface* getConnection() const { return connection; }
    NerioInterface* getSystemInterface() const { return systemInterface; }
    void setConnection(NerioConnectionInterface* value) { connection = value; }
    void setSystemInterface(NerioInterface* value) { systemInterface = value; }
    uint64_t getIdPrefix() const { return idPrefix; }
    void setIdPrefix(uint64_t value) { idPrefix = value; }
    NerioPendingRequestSet& getPendingRequests() { return pendingRequests; }
    const std::string& getLastErrorText() const { return lastErrorText; }
    NerioLog* getLog() const { return log; }

private:
    void waitForResponse(NerioRequest& request);
    bool finishResponse(NerioRequest& request, bool raise);

    NerioConnectionInterface* connection = nullptr;
    NerioInterface* systemInterface = nullptr;
    NerioPendingRequestSet pendingRequests;
    std::string lastErrorText;
    // Concurrent senders never draw the same counter value.
    std::atomic<uint32_t> requestCounter{0};
    uint64_t idPrefix = kUnregisteredPrefix;
    NerioLog* log;
};

} // namespace r0main
} // namespace nerio
