// Typed calls of the Nerio functions of other instances: each member
// builds the request, sends it through the instance's request sender,
// waits and decodes the result into the caller's references. Every member
// returns the call's NerioErrorCode (0 = E_ok); with throwOnError an error
// response raises NerioErrorExceptionRequest instead. Inner forms take the
// request record, so a caller can prepare it: a request that already holds
// a message is sent unchanged.
#pragma once

#include "nerio/codec/record_types.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace nerio {
namespace r0main {

class NerioRequest;
class NerioRequestSender;
class NerioValue;

class NerioCallAdapter {
public:
    // The fixed targets.
    static constexpr uint64_t kRegistryInstId = 0;
    static constexpr uint64_t kSimulationTimeInstId = 1;
    static constexpr uint64_t kNone = 0xFFFFFFFFFFFFFFFFull;

    NerioCallAdapter(NerioRequestSender* sender, bool throwOnError) : sender(sender), throwOnError(throwOnError) {}

    // Sends a built request with this adapter's throwOnError; true when a
    // success response was decoded.
    bool sendRequest(NerioRequest& request);

    NerioRequestSender* getSender() const { return sender; }
    bool getThrowOnError() const { return throwOnError; }

    // instanceRegistry_* on instance 0. The list is cleared first; with
    // getProperties a registry that refuses the argument is asked again
    // and each instance's properties are fetched singly.
    int32_t instanceRegistry_getList(NerioRequest& request, std::vector<InstanceInfo>& list, const std::string& prefix,
                                     bool getProperties);
    int32_t instanceRegistry_getList(std::vector<InstanceInfo>& list, const std::string& prefix, bool getProperties);
    // The sender's id prefix is 0 during the call, instId << 32 after a
    // success and the unregistered prefix after a failure.
    int32_t instanceRegistry_registerInstance(NerioRequest& request, InstanceInfo& info, const std::string& instName,
                                              uint64_t channelId, bool uniquify);
    int32_t instanceRegistry_registerInstance(InstanceInfo& info, const std::string& instName, uint64_t channelId,
                                              bool uniquify);
    int32_t instanceRegistry_unregisterInstance(NerioRequest& request, uint64_t aInstId);
    int32_t instanceRegistry_unregisterInstance(uint64_t aInstId);

    int32_t instance_getProperties(NerioRequest& request, uint64_t instId, std::map<std::string, NerioValue>& out);
    int32_t instance_getProperties(uint64_t instId, std::map<std::string, NerioValue>& out);
    // payload may be null (not sent); kNone numbers are not sent.
    int32_t instance_ping2(NerioRequest& request, uint64_t instId, PingResult& result, const NerioValue* payload,
                           uint64_t recursive, uint64_t nCalls, uint64_t seqNr);
    int32_t instance_ping2(uint64_t instId, PingResult& result, const NerioValue* payload, uint64_t recursive,
                           uint64_t nCalls, uint64_t seqNr);
    // The answer object of instance_getFunctionInfo: name -> FunctionInfo.
    int32_t instance_getFunctionInfo(NerioRequest& request, uint64_t instId, std::map<std::string, FunctionInfo>& out,
                                     const std::string& prefix);
    int32_t instance_getFunctionInfo(uint64_t instId, std::map<std::string, FunctionInfo>& out,
                                     const std::string& prefix);

    int32_t resource_getList(NerioRequest& request, uint64_t instId, std::vector<ResourceInfo>& list, uint64_t rscId,
                             const std::string& group);
    int32_t resource_getList(uint64_t instId, std::vector<ResourceInfo>& list, uint64_t rscId, const std::string& group);
    int32_t resource_getListOfResourceGroups(NerioRequest& request, uint64_t instId,
                                             std::vector<ResourceGroupInfo>& list);
    int32_t resource_getListOfResourceGroups(uint64_t instId, std::vector<ResourceGroupInfo>& list);
    int32_t resource_getResourceInfo(NerioRequest& request, uint64_t instId, ResourceInfo& info,
                                     const std::string& name, const std::string& group);
    int32_t resource_getResourceInfo(uint64_t instId, ResourceInfo& info, const std::string& name,
                                     const std::string& group);
    int32_t resource_read(NerioRequest& request, uint64_t instId, ResourceReadResult& result,
                          const std::vector<uint64_t>& rscIds);
    int32_t resource_read(NerioRequest& request, uint64_t instId, ResourceReadResult& result, uint64_t rscId);
    int32_t resource_read(uint64_t instId, ResourceReadResult& result, uint64_t rscId);
    // strings may be null (not sent). Only the result's "error" member is
    // read; absent gives an empty vector.
    int32_t resource_write(NerioRequest& request, uint64_t instId, std::vector<uint64_t>& errors,
                           const std::vector<uint64_t>& rscIds, const std::vector<uint64_t>& data,
                           const std::vector<std::string>* strings);
    int32_t resource_write(NerioRequest& request, uint64_t instId, std::vector<uint64_t>& errors, uint64_t rscId,
                           uint64_t value);
    int32_t resource_write(uint64_t instId, std::vector<uint64_t>& errors, uint64_t rscId, uint64_t value);
    int32_t resource_write(NerioRequest& request, uint64_t instId, std::vector<uint64_t>& errors, uint64_t rscId,
                           const std::vector<uint64_t>& data);
    int32_t resource_write(uint64_t instId, std::vector<uint64_t>& errors, uint64_t rscId,
                           const std::vector<uint64_t>& data);
    int32_t resource_write(NerioRequest& request, uint64_t instId, std::vector<uint64_t>& errors, uint64_t rscId,
                           const std::string& text);
    int32_t resource_write(uint64_t instId, std::vector<uint64_t>& errors, uint64_t rscId, const std::string& text);

    int32_t memory_getMemorySpaces(NerioRequest& request, uint64_t instId, std::vector<MemorySpaceInfo>& list);
    int32_t memory_getMemorySpaces(uint64_t instId, std::vector<MemorySpaceInfo>& list);
    // attrib may be null (not sent).
    int32_t memory_read(NerioRequest& request, uint64_t instId, uint64_t spaceId, uint64_t address,
                        uint64_t byteWidth, uint64_t count, const std::map<std::string, NerioValue>* attrib,
                        MemoryReadResult& result);
    int32_t memory_read(uint64_t instId, uint64_t spaceId, uint64_t address, uint64_t byteWidth, uint64_t count,
                        const std::map<std::string, NerioValue>* attrib, MemoryReadResult& result);
    int32_t memory_write(NerioRequest& request, uint64_t instId, uint64_t spaceId, uint64_t address,
                         uint64_t byteWidth, uint64_t count, const std::map<std::string, NerioValue>* attrib,
                         const std::vector<uint64_t>& data, MemoryWriteResult& result);
    // "end" is sent only when set.
    int32_t image_loadDataRead(NerioRequest& request, uint64_t instId, uint64_t tag, uint64_t position,
                               uint64_t size, bool end, ImageReadResult& result);

    int32_t simulationTime_get(NerioRequest& request, uint64_t instId, SimulationTimeObject& time);
    int32_t simulationTime_get(uint64_t instId, SimulationTimeObject& time);
    int32_t simulationTime_get(SimulationTimeObject& time);
    int32_t simulationTime_run(NerioRequest& request, uint64_t instId);
    int32_t simulationTime_run(uint64_t instId);
    int32_t simulationTime_run();
    int32_t simulationTime_stop(NerioRequest& request, uint64_t instId);
    int32_t simulationTime_stop(uint64_t instId);
    int32_t simulationTime_stop();

    // fields, counterMode and options may be null (not sent); stop is
    // accepted and never sent.
    int32_t eventStream_create(NerioRequest& request, uint64_t instId, uint64_t& esId, uint64_t evSrcId,
                               uint64_t ecInstId, const std::vector<std::string>* fields, const std::string& ecFunc,
                               bool counter, uint64_t startVal, const EventCounterMode* counterMode, bool disable,
                               bool stop, bool syncEc, const std::map<std::string, NerioValue>* options,
                               uint64_t minEsId, bool isProxy);
    int32_t eventStream_create(uint64_t instId, uint64_t& esId, uint64_t evSrcId, uint64_t ecInstId,
                               const std::vector<std::string>* fields, const std::string& ecFunc, bool counter,
                               uint64_t startVal, const EventCounterMode* counterMode, bool disable, bool stop,
                               bool syncEc, const std::map<std::string, NerioValue>* options, uint64_t minEsId,
                               bool isProxy);
    // Target sInstId; the created esId is written into the record.
    int32_t eventStream_create(EventStreamInfo& stream);
    int32_t eventStream_destroy(NerioRequest& request, uint64_t instId, uint64_t esId);
    int32_t eventStream_destroy(uint64_t instId, uint64_t esId);
    // The stream calls below come in two forms: filling a request record
    // the caller supplies (its message is built only when it holds none),
    // or with a fresh one.
    int32_t eventStream_enable(NerioRequest& request, uint64_t instId, uint64_t esId);
    int32_t eventStream_enable(uint64_t instId, uint64_t esId);
    int32_t eventStream_disable(NerioRequest& request, uint64_t instId, uint64_t esId);
    int32_t eventStream_disable(uint64_t instId, uint64_t esId);
    int32_t eventStream_flush(NerioRequest& request, uint64_t instId, uint64_t esId);
    int32_t eventStream_flush(uint64_t instId, uint64_t esId);
    int32_t eventStream_getCounter(NerioRequest& request, uint64_t instId, uint64_t& counter, uint64_t esId);
    int32_t eventStream_getCounter(uint64_t instId, uint64_t& counter, uint64_t esId);
    int32_t eventStream_getState(NerioRequest& request, uint64_t instId, uint64_t esId,
                                 std::map<std::string, NerioValue>& state);
    int32_t eventStream_getState(uint64_t instId, uint64_t esId, std::map<std::string, NerioValue>& state);
    int32_t eventStream_setOptions(NerioRequest& request, uint64_t instId, uint64_t esId,
                                   const std::map<std::string, NerioValue>& options);
    int32_t eventStream_setOptions(uint64_t instId, uint64_t esId, const std::map<std::string, NerioValue>& options);
    // Params esId, ranges, then aspect.
    int32_t eventStream_setTraceRanges(NerioRequest& request, uint64_t instId, uint64_t esId,
                                       const std::vector<uint64_t>& ranges, const std::string& aspect);
    int32_t eventStream_setTraceRanges(uint64_t instId, uint64_t esId, const std::vector<uint64_t>& ranges,
                                       const std::string& aspect);
    int32_t eventStream_action(NerioRequest& request, uint64_t instId, uint64_t esId, const BreakpointAction& action);
    int32_t eventStream_action(uint64_t instId, uint64_t esId, const BreakpointAction& action);

    int32_t event_getEventSource(NerioRequest& request, uint64_t instId, EventSourceInfo& info,
                                 const std::string& name);
    int32_t event_getEventSource(uint64_t instId, EventSourceInfo& info, const std::string& name);
    int32_t event_getEventSources(NerioRequest& request, uint64_t instId, std::vector<EventSourceInfo>& list);
    int32_t event_getEventSources(uint64_t instId, std::vector<EventSourceInfo>& list);

private:
    NerioRequestSender* sender;
    bool throwOnError;
};

} // namespace r0main
} // namespace nerio
