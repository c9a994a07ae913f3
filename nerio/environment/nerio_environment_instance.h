// An instance of the in-process environment itself (the instance registry,
// simulation time): it answers functions through a function decoder like
// every instance, publishes global event sources with their streams, and
// calls other instances through its own request sender.
#pragma once

#include "nerio/codec/nerio_log.h"
#include "nerio/codec/nerio_value.h"
#include "nerio/instance/nerio_call_adapter.h"
#include "nerio/instance/nerio_function_decoder.h"
#include "nerio/instance/nerio_request_sender.h"
#include "nerio/records/event_source_info.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace nerio {
namespace r0main {

class NerioInProcessEnvironment;
class NerioReceivedRequest;

class NerioEnvironmentInstance {
public:
    NerioEnvironmentInstance(NerioInProcessEnvironment& environment, uint64_t instId, const std::string& name);
    virtual ~NerioEnvironmentInstance();
    NerioEnvironmentInstance(const NerioEnvironmentInstance&) = delete;
    NerioEnvironmentInstance& operator=(const NerioEnvironmentInstance&) = delete;

    uint64_t instanceId() const { return instId; }
    const std::string& instanceName() const { return name; }
    NerioFunctionDecoder& getFunctionDecoder() { return decoder; }
    NerioCallAdapter& quietCallAdapter() { return quietAdapter; }
    NerioLog& getLog() { return log; }
    std::map<std::string, NerioValue> getProperties() const;

    // Sends one event of the named source to every stream on it: a
    // notification, or a request waited for when the stream is
    // synchronous. Fields are written in the source's order.
    void publish(const std::string& sourceName, const std::map<std::string, NerioValue>& fields, uint64_t time);
    // Streams whose callbacks go to instId (an instance that left).
    void dropStreamsOf(uint64_t ecInstId);
    size_t streamCount(const std::string& sourceName);

protected:
    // Sources are numbered in the order they are added (evSrcId).
    void addEventSource(const EventSourceInfo& source);

    NerioInProcessEnvironment& environment;

private:
    struct Stream {
        uint64_t evSrcId = 0;
        uint64_t ecInstId = 0;
        std::string ecFunc;
        std::vector<std::string> fields;
        bool hasFields = false;
        bool syncEc = false;
        bool disabled = false;
    };

    void instance_getProperties(NerioReceivedRequest& request);
    void event_getEventSource(NerioReceivedRequest& request);
    void event_getEventSources(NerioReceivedRequest& request);
    void eventStream_create(NerioReceivedRequest& request);
    void eventStream_destroy(NerioReceivedRequest& request);

    uint64_t instId;
    std::string name;
    NerioLog log;
    NerioFunctionDecoder decoder;
    NerioRequestSender sender;
    NerioCallAdapter quietAdapter;
    std::mutex eventMutex;
    std::vector<EventSourceInfo> sources;
    std::map<uint64_t, Stream> streams;
    uint64_t nextEsId = 0;
};

} // namespace r0main
} // namespace nerio
