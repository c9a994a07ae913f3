#include "nerio/instance/nerio_call_adapter.h"

#include "nerio/codec/nerio_request.h"
#include "nerio/codec/nerio_u64json_object_reader.h"
#include "nerio/codec/nerio_u64json_writer_container.h"
#include "nerio/codec/nerio_value.h"
#include "nerio/instance/nerio_request_sender.h"
#include "nerio/records/breakpoint_action.h"
#include "nerio/records/event_counter_mode.h"
#include "nerio/records/event_source_info.h"
#include "nerio/records/event_stream_info.h"
#include "nerio/records/function_info.h"
#include "nerio/records/image_read_result.h"
#include "nerio/records/instance_info.h"
#include "nerio/records/memory_read_result.h"
#include "nerio/records/memory_space_info.h"
#include "nerio/records/memory_write_result.h"
#include "nerio/records/ping_result.h"
#include "nerio/records/resource_group_info.h"
#include "nerio/records/resource_info.h"
#include "nerio/records/resource_read_result.h"
#include "nerio/records/simulation_time_object.h"
#include "nerio/support/nerio_error_code.h"

namespace nerio {
namespace r0main {

namespace {

using Params = NerioU64JsonWriter::Container;
using Reader = NerioU64JsonReader;

void noParams(Params&) {}
void noResult(Reader&) {}

// Builds the message unless the request holds one, sends it and reads the
// result of a success response.
template <class WriteParams, class ReadResult>
int32_t call(NerioCallAdapter& adapter, NerioRequest& request, const char* method, uint64_t instId,
             WriteParams writeParams, ReadResult readResult)
{
    if (!request.hasMessage()) {
        request.begin(method, instId);
        writeParams(request.getParams());
    }
    if (adapter.sendRequest(request))
        readResult(request.getResult());
    return request.getErrorCode();
}

} // namespace

bool NerioCallAdapter::sendRequest(NerioRequest& request) { return sender->sendRequest(request, throwOnError); }

int32_t NerioCallAdapter::instanceRegistry_getList(NerioRequest& request, std::vector<InstanceInfo>& list,
                                                   const std::string& prefix, bool getProperties)
{
    list.clear();
    int32_t code = call(
        *this, request, "instanceRegistry_getList", kRegistryInstId,
        [&](Params& p) {
            p.addMemberIf(!prefix.empty(), "prefix", prefix);
            p.addMemberIf(getProperties, "getProperties", true);
        },
        [&](Reader& r) { r.readInstanceInfoList(list); });
    if (!getProperties)
        return code;
    if (code == E_unsupported_argument_name) {
        NerioRequest retry;
        code = instanceRegistry_getList(retry, list, prefix, false);
        if (code != E_ok)
            return code;
    } else if (code != E_ok || list.empty() || !list.front().properties.empty()) {
        return code;
    }
    for (InstanceInfo& info : list) {
        code = instance_getProperties(info.instId, info.properties);
        if (code != E_ok)
            return code;
    }
    return E_ok;
}

int32_t NerioCallAdapter::instanceRegistry_getList(std::vector<InstanceInfo>& list, const std::string& prefix,
                                                   bool getProperties)
{
    NerioRequest request;
    return instanceRegistry_getList(request, list, prefix, getProperties);
}

int32_t NerioCallAdapter::instanceRegistry_registerInstance(NerioRequest& request, InstanceInfo& info,
                                                            const std::string& instName, uint64_t channelId,
                                                            bool uniquify)
{
    // The registry sees caller id 0 from an instance that has none yet.
    sender->setIdPrefix(0);
    int32_t code = E_internal_error;
    try {
        code = call(
            *this, request, "instanceRegistry_registerInstance", kRegistryInstId,
            [&](Params& p) {
                p.addMember("instName", instName);
                p.addMember("channelId", channelId);
                p.addMemberIf(uniquify, "uniquify", true);
            },
            [&](Reader& r) { r.readInstanceInfo(info); });
    } catch (...) {
        sender->setIdPrefix(NerioRequestSender::kUnregisteredPrefix);
        throw;
    }
    sender->setIdPrefix(code == E_ok ? info.instId << 32 : NerioRequestSender::kUnregisteredPrefix);
    return code;
}

int32_t NerioCallAdapter::instanceRegistry_registerInstance(InstanceInfo& info, const std::string& instName,
                                                            uint64_t channelId, bool uniquify)
{
    NerioRequest request;
    return instanceRegistry_registerInstance(request, info, instName, channelId, uniquify);
}

int32_t NerioCallAdapter::instanceRegistry_unregisterInstance(NerioRequest& request, uint64_t aInstId)
{
    return call(
        *this, request, "instanceRegistry_unregisterInstance", kRegistryInstId,
        [&](Params& p) { p.addMember("aInstId", aInstId); }, noResult);
}

int32_t NerioCallAdapter::instanceRegistry_unregisterInstance(uint64_t aInstId)
{
    NerioRequest request;
    return instanceRegistry_unregisterInstance(request, aInstId);
}

int32_t NerioCallAdapter::instance_getProperties(NerioRequest& request, uint64_t instId,
                                                 std::map<std::string, NerioValue>& out)
{
    return call(*this, request, "instance_getProperties", instId, noParams,
                [&](Reader& r) { r.readStringValueMap(out); });
}

int32_t NerioCallAdapter::instance_getProperties(uint64_t instId, std::map<std::string, NerioValue>& out)
{
    NerioRequest request;
    return instance_getProperties(request, instId, out);
}

int32_t NerioCallAdapter::instance_ping2(NerioRequest& request, uint64_t instId, PingResult& result,
                                         const NerioValue* payload, uint64_t recursive, uint64_t nCalls,
                                         uint64_t seqNr)
{
    return call(
        *this, request, "instance_ping2", instId,
        [&](Params& p) {
            if (payload != nullptr)
                p.addMember("payload", *payload);
            p.addMemberIf(recursive != kNone, "recursive", recursive);
            p.addMemberIf(nCalls != kNone, "nCalls", nCalls);
            p.addMemberIf(seqNr != kNone, "seqNr", seqNr);
        },
        [&](Reader& r) { r.readPingResult(result); });
}

int32_t NerioCallAdapter::instance_ping2(uint64_t instId, PingResult& result, const NerioValue* payload,
                                         uint64_t recursive, uint64_t nCalls, uint64_t seqNr)
{
    NerioRequest request;
    return instance_ping2(request, instId, result, payload, recursive, nCalls, seqNr);
}

int32_t NerioCallAdapter::instance_getFunctionInfo(NerioRequest& request, uint64_t instId,
                                                   std::map<std::string, FunctionInfo>& out, const std::string& prefix)
{
    return call(
        *this, request, "instance_getFunctionInfo", instId,
        [&](Params& p) { p.addMemberIf(!prefix.empty(), "prefix", prefix); },
        [&](Reader& r) { r.readFunctionInfoMap(out); });
}

int32_t NerioCallAdapter::instance_getFunctionInfo(uint64_t instId, std::map<std::string, FunctionInfo>& out,
                                                   const std::string& prefix)
{
    NerioRequest request;
    return instance_getFunctionInfo(request, instId, out, prefix);
}

int32_t NerioCallAdapter::resource_getList(NerioRequest& request, uint64_t instId, std::vector<ResourceInfo>& list,
                                           uint64_t rscId, const std::string& group)
{
    return call(
        *this, request, "resource_getList", instId,
        [&](Params& p) {
            p.addMemberIf(rscId != kNone, "rscId", rscId);
            p.addMemberIf(!group.empty(), "group", group);
        },
        [&](Reader& r) { r.readResourceInfoArray(list); });
}

int32_t NerioCallAdapter::resource_getList(uint64_t instId, std::vector<ResourceInfo>& list, uint64_t rscId,
                                           const std::string& group)
{
    NerioRequest request;
    return resource_getList(request, instId, list, rscId, group);
}

int32_t NerioCallAdapter::resource_getListOfResourceGroups(NerioRequest& request, uint64_t instId,
                                                           std::vector<ResourceGroupInfo>& list)
{
    return call(*this, request, "resource_getListOfResourceGroups", instId, noParams,
                [&](Reader& r) { r.readResourceGroupInfoArray(list); });
}

int32_t NerioCallAdapter::resource_getListOfResourceGroups(uint64_t instId, std::vector<ResourceGroupInfo>& list)
{
    NerioRequest request;
    return resource_getListOfResourceGroups(request, instId, list);
}

int32_t NerioCallAdapter::resource_getResourceInfo(NerioRequest& request, uint64_t instId, ResourceInfo& info,
                                                   const std::string& name, const std::string& group)
{
    return call(
        *this, request, "resource_getResourceInfo", instId,
        [&](Params& p) {
            p.addMember("name", name);
            p.addMember("group", group);
        },
        [&](Reader& r) { r.readResourceInfo(info); });
}

int32_t NerioCallAdapter::resource_getResourceInfo(uint64_t instId, ResourceInfo& info, const std::string& name,
                                                   const std::string& group)
{
    NerioRequest request;
    return resource_getResourceInfo(request, instId, info, name, group);
}

int32_t NerioCallAdapter::resource_read(NerioRequest& request, uint64_t instId, ResourceReadResult& result,
                                        const std::vector<uint64_t>& rscIds)
{
    return call(
        *this, request, "resource_read", instId, [&](Params& p) { p.addMember("rscIds", rscIds); },
        [&](Reader& r) { r.readResourceReadResult(result); });
}

int32_t NerioCallAdapter::resource_read(NerioRequest& request, uint64_t instId, ResourceReadResult& result,
                                        uint64_t rscId)
{
    return resource_read(request, instId, result, std::vector<uint64_t>{rscId});
}

int32_t NerioCallAdapter::resource_read(uint64_t instId, ResourceReadResult& result, uint64_t rscId)
{
    NerioRequest request;
    return resource_read(request, instId, result, rscId);
}

int32_t NerioCallAdapter::resource_write(NerioRequest& request, uint64_t instId, std::vector<uint64_t>& errors,
                                         const std::vector<uint64_t>& rscIds, const std::vector<uint64_t>& data,
                                         const std::vector<std::string>* strings)
{
    return call(
        *this, request, "resource_write", instId,
        [&](Params& p) {
            p.addMember("rscIds", rscIds);
            p.addMember("data", data);
            if (strings != nullptr)
                p.addMember("strings", *strings);
        },
        [&](Reader& r) {
            errors.clear();
            NerioU64JsonReader::ObjectReader object = r.openObject();
            object.findOptionalMember(std::string("error"), errors);
        });
}

int32_t NerioCallAdapter::resource_write(NerioRequest& request, uint64_t instId, std::vector<uint64_t>& errors,
                                         uint64_t rscId, uint64_t value)
{
    return resource_write(request, instId, errors, std::vector<uint64_t>{rscId}, std::vector<uint64_t>{value},
                          nullptr);
}

int32_t NerioCallAdapter::resource_write(uint64_t instId, std::vector<uint64_t>& errors, uint64_t rscId,
                                         uint64_t value)
{
    NerioRequest request;
    return resource_write(request, instId, errors, rscId, value);
}

int32_t NerioCallAdapter::resource_write(NerioRequest& request, uint64_t instId, std::vector<uint64_t>& errors,
                                         uint64_t rscId, const std::vector<uint64_t>& data)
{
    return resource_write(request, instId, errors, std::vector<uint64_t>{rscId}, data, nullptr);
}

int32_t NerioCallAdapter::resource_write(uint64_t instId, std::vector<uint64_t>& errors, uint64_t rscId,
                                         const std::vector<uint64_t>& data)
{
    NerioRequest request;
    return resource_write(request, instId, errors, rscId, data);
}

int32_t NerioCallAdapter::resource_write(NerioRequest& request, uint64_t instId, std::vector<uint64_t>& errors,
                                         uint64_t rscId, const std::string& text)
{
    const std::vector<std::string> strings{text};
    return resource_write(request, instId, errors, std::vector<uint64_t>{rscId}, std::vector<uint64_t>(), &strings);
}

int32_t NerioCallAdapter::resource_write(uint64_t instId, std::vector<uint64_t>& errors, uint64_t rscId,
                                         const std::string& text)
{
    NerioRequest request;
    return resource_write(request, instId, errors, rscId, text);
}

int32_t NerioCallAdapter::memory_getMemorySpaces(NerioRequest& request, uint64_t instId,
                                                 std::vector<MemorySpaceInfo>& list)
{
    return call(*this, request, "memory_getMemorySpaces", instId, noParams,
                [&](Reader& r) { r.readMemorySpaceInfoArray(list); });
}

int32_t NerioCallAdapter::memory_getMemorySpaces(uint64_t instId, std::vector<MemorySpaceInfo>& list)
{
    NerioRequest request;
    return memory_getMemorySpaces(request, instId, list);
}

namespace {

void writeAccess(Params& p, uint64_t spaceId, uint64_t address, uint64_t byteWidth, uint64_t count,
                 const std::map<std::string, NerioValue>* attrib)
{
    p.addMember("spaceId", spaceId);
    p.addMember("address", address);
    p.addMember("byteWidth", byteWidth);
    p.addMember("count", count);
    if (attrib != nullptr)
        p.addMember("attrib", *attrib);
}

} // namespace

int32_t NerioCallAdapter::memory_read(NerioRequest& request, uint64_t instId, uint64_t spaceId, uint64_t address,
                                      uint64_t byteWidth, uint64_t count,
                                      const std::map<std::string, NerioValue>* attrib, MemoryReadResult& result)
{
    return call(
        *this, request, "memory_read", instId,
        [&](Params& p) { writeAccess(p, spaceId, address, byteWidth, count, attrib); },
        [&](Reader& r) { r.readMemoryReadResult(result); });
}

int32_t NerioCallAdapter::memory_read(uint64_t instId, uint64_t spaceId, uint64_t address, uint64_t byteWidth,
                                      uint64_t count, const std::map<std::string, NerioValue>* attrib,
                                      MemoryReadResult& result)
{
    NerioRequest request;
    return memory_read(request, instId, spaceId, address, byteWidth, count, attrib, result);
}

int32_t NerioCallAdapter::memory_write(NerioRequest& request, uint64_t instId, uint64_t spaceId, uint64_t address,
                                       uint64_t byteWidth, uint64_t count,
                                       const std::map<std::string, NerioValue>* attrib,
                                       const std::vector<uint64_t>& data, MemoryWriteResult& result)
{
    return call(
        *this, request, "memory_write", instId,
        [&](Params& p) {
            writeAccess(p, spaceId, address, byteWidth, count, attrib);
            p.addMember("data", data);
        },
        [&](Reader& r) { r.readMemoryWriteResult(result); });
}

int32_t NerioCallAdapter::image_loadDataRead(NerioRequest& request, uint64_t instId, uint64_t tag, uint64_t position,
                                             uint64_t size, bool end, ImageReadResult& result)
{
    return call(
        *this, request, "image_loadDataRead", instId,
        [&](Params& p) {
            p.addMember("tag", tag);
            p.addMember("position", position);
            p.addMember("size", size);
            p.addMemberIf(end, "end", true);
        },
        [&](Reader& r) { r.readImageReadResult(result); });
}

int32_t NerioCallAdapter::simulationTime_get(NerioRequest& request, uint64_t instId, SimulationTimeObject& time)
{
    return call(*this, request, "simulationTime_get", instId, noParams,
                [&](Reader& r) { r.readSimulationTimeObject(time); });
}

int32_t NerioCallAdapter::simulationTime_get(uint64_t instId, SimulationTimeObject& time)
{
    NerioRequest request;
    return simulationTime_get(request, instId, time);
}

int32_t NerioCallAdapter::simulationTime_get(SimulationTimeObject& time)
{
    return simulationTime_get(kSimulationTimeInstId, time);
}

int32_t NerioCallAdapter::simulationTime_run(NerioRequest& request, uint64_t instId)
{
    return call(*this, request, "simulationTime_run", instId, noParams, noResult);
}

int32_t NerioCallAdapter::simulationTime_run(uint64_t instId)
{
    NerioRequest request;
    return simulationTime_run(request, instId);
}

int32_t NerioCallAdapter::simulationTime_run() { return simulationTime_run(kSimulationTimeInstId); }

int32_t NerioCallAdapter::simulationTime_stop(NerioRequest& request, uint64_t instId)
{
    return call(*this, request, "simulationTime_stop", instId, noParams, noResult);
}

int32_t NerioCallAdapter::simulationTime_stop(uint64_t instId)
{
    NerioRequest request;
    return simulationTime_stop(request, instId);
}

int32_t NerioCallAdapter::simulationTime_stop() { return simulationTime_stop(kSimulationTimeInstId); }

int32_t NerioCallAdapter::eventStream_create(NerioRequest& request, uint64_t instId, uint64_t& esId, uint64_t evSrcId,
                                             uint64_t ecInstId, const std::vector<std::string>* fields,
                                             const std::string& ecFunc, bool counter, uint64_t startVal,
                                             const EventCounterMode* counterMode, bool disable, bool /*stop*/,
                                             bool syncEc, const std::map<std::string, NerioValue>* options,
                                             uint64_t minEsId, bool isProxy)
{
    return call(
        *this, request, "eventStream_create", instId,
        [&](Params& p) {
            p.addMember("evSrcId", evSrcId);
            p.addMember("ecInstId", ecInstId);
            if (fields != nullptr)
                p.addMember("fields", *fields);
            p.addMemberIf(!ecFunc.empty(), "ecFunc", ecFunc);
            p.addMemberIf(counter, "counter", true);
            p.addMemberIf(startVal != 0, "startVal", startVal);
            if (counterMode != nullptr)
                p.addMember("counterMode", *counterMode);
            p.addMemberIf(disable, "disable", true);
            p.addMemberIf(syncEc, "syncEc", true);
            if (options != nullptr)
                p.addMember("options", *options);
            p.addMemberIf(minEsId != 0, "minEsId", minEsId);
            p.addMemberIf(isProxy, "isProxy", true);
        },
        [&](Reader& r) { r.readU64(esId); });
}

int32_t NerioCallAdapter::eventStream_create(uint64_t instId, uint64_t& esId, uint64_t evSrcId, uint64_t ecInstId,
                                             const std::vector<std::string>* fields, const std::string& ecFunc,
                                             bool counter, uint64_t startVal, const EventCounterMode* counterMode,
                                             bool disable, bool stop, bool syncEc,
                                             const std::map<std::string, NerioValue>* options, uint64_t minEsId,
                                             bool isProxy)
{
    NerioRequest request;
    return eventStream_create(request, instId, esId, evSrcId, ecInstId, fields, ecFunc, counter, startVal,
                              counterMode, disable, stop, syncEc, options, minEsId, isProxy);
}

int32_t NerioCallAdapter::eventStream_create(EventStreamInfo& stream)
{
    const uint64_t ecInstId = stream.ecInstId != kNone ? stream.ecInstId : sender->callerInstanceId();
    return eventStream_create(stream.sInstId, stream.esId, stream.evSrcId, ecInstId,
                              stream.hasFields ? &stream.fields : nullptr, stream.ecFunc, stream.counter,
                              stream.startVal, stream.hasCounterMode ? &stream.counterMode : nullptr, stream.disable,
                              stream.stop, stream.syncEc, stream.options.empty() ? nullptr : &stream.options, 0,
                              false);
}

int32_t NerioCallAdapter::eventStream_destroy(NerioRequest& request, uint64_t instId, uint64_t esId)
{
    return call(
        *this, request, "eventStream_destroy", instId, [&](Params& p) { p.addMember("esId", esId); }, noResult);
}

int32_t NerioCallAdapter::eventStream_destroy(uint64_t instId, uint64_t esId)
{
    NerioRequest request;
    return eventStream_destroy(request, instId, esId);
}

namespace {

void esIdOnly(Params& p, uint64_t esId) { p.addMember("esId", esId); }

} // namespace

int32_t NerioCallAdapter::eventStream_enable(NerioRequest& request, uint64_t instId, uint64_t esId)
{
    return call(
        *this, request, "eventStream_enable", instId, [&](Params& p) { esIdOnly(p, esId); }, noResult);
}

int32_t NerioCallAdapter::eventStream_enable(uint64_t instId, uint64_t esId)
{
    NerioRequest request;
    return eventStream_enable(request, instId, esId);
}

int32_t NerioCallAdapter::eventStream_disable(NerioRequest& request, uint64_t instId, uint64_t esId)
{
    return call(
        *this, request, "eventStream_disable", instId, [&](Params& p) { esIdOnly(p, esId); }, noResult);
}

int32_t NerioCallAdapter::eventStream_disable(uint64_t instId, uint64_t esId)
{
    NerioRequest request;
    return eventStream_disable(request, instId, esId);
}

int32_t NerioCallAdapter::eventStream_flush(NerioRequest& request, uint64_t instId, uint64_t esId)
{
    return call(
        *this, request, "eventStream_flush", instId, [&](Params& p) { esIdOnly(p, esId); }, noResult);
}

int32_t NerioCallAdapter::eventStream_flush(uint64_t instId, uint64_t esId)
{
    NerioRequest request;
    return eventStream_flush(request, instId, esId);
}

int32_t NerioCallAdapter::eventStream_getCounter(NerioRequest& request, uint64_t instId, uint64_t& counter,
                                                 uint64_t esId)
{
    return call(
        *this, request, "eventStream_getCounter", instId, [&](Params& p) { esIdOnly(p, esId); },
        [&](Reader& r) { r.readU64(counter); });
}

int32_t NerioCallAdapter::eventStream_getCounter(uint64_t instId, uint64_t& counter, uint64_t esId)
{
    NerioRequest request;
    return eventStream_getCounter(request, instId, counter, esId);
}

int32_t NerioCallAdapter::eventStream_getState(NerioRequest& request, uint64_t instId, uint64_t esId,
                                               std::map<std::string, NerioValue>& state)
{
    return call(
        *this, request, "eventStream_getState", instId, [&](Params& p) { esIdOnly(p, esId); },
        [&](Reader& r) { r.readStringValueMap(state); });
}

int32_t NerioCallAdapter::eventStream_getState(uint64_t instId, uint64_t esId,
                                               std::map<std::string, NerioValue>& state)
{
    NerioRequest request;
    return eventStream_getState(request, instId, esId, state);
}

int32_t NerioCallAdapter::eventStream_setOptions(NerioRequest& request, uint64_t instId, uint64_t esId,
                                                 const std::map<std::string, NerioValue>& options)
{
    return call(
        *this, request, "eventStream_setOptions", instId,
        [&](Params& p) {
            p.addMember("esId", esId);
            p.addMember("options", options);
        },
        noResult);
}

int32_t NerioCallAdapter::eventStream_setOptions(uint64_t instId, uint64_t esId,
                                                 const std::map<std::string, NerioValue>& options)
{
    NerioRequest request;
    return eventStream_setOptions(request, instId, esId, options);
}

int32_t NerioCallAdapter::eventStream_setTraceRanges(NerioRequest& request, uint64_t instId, uint64_t esId,
                                                     const std::vector<uint64_t>& ranges, const std::string& aspect)
{
    return call(
        *this, request, "eventStream_setTraceRanges", instId,
        [&](Params& p) {
            p.addMember("esId", esId);
            p.addMember("ranges", ranges);
            p.addMember("aspect", aspect);
        },
        noResult);
}

int32_t NerioCallAdapter::eventStream_setTraceRanges(uint64_t instId, uint64_t esId,
                                                     const std::vector<uint64_t>& ranges, const std::string& aspect)
{
    NerioRequest request;
    return eventStream_setTraceRanges(request, instId, esId, ranges, aspect);
}

int32_t NerioCallAdapter::eventStream_action(NerioRequest& request, uint64_t instId, uint64_t esId,
                                             const BreakpointAction& action)
{
    return call(
        *this, request, "eventStream_action", instId,
        [&](Params& p) {
            p.addMember("esId", esId);
            p.addMember("action", action);
        },
        noResult);
}

int32_t NerioCallAdapter::eventStream_action(uint64_t instId, uint64_t esId, const BreakpointAction& action)
{
    NerioRequest request;
    return eventStream_action(request, instId, esId, action);
}

int32_t NerioCallAdapter::event_getEventSource(NerioRequest& request, uint64_t instId, EventSourceInfo& info,
                                               const std::string& name)
{
    return call(
        *this, request, "event_getEventSource", instId, [&](Params& p) { p.addMember("name", name); },
        [&](Reader& r) { r.readEventSourceInfo(info); });
}

int32_t NerioCallAdapter::event_getEventSource(uint64_t instId, EventSourceInfo& info, const std::string& name)
{
    NerioRequest request;
    return event_getEventSource(request, instId, info, name);
}

int32_t NerioCallAdapter::event_getEventSources(NerioRequest& request, uint64_t instId,
                                                std::vector<EventSourceInfo>& list)
{
    return call(*this, request, "event_getEventSources", instId, noParams,
                [&](Reader& r) { r.readEventSourceInfoArray(list); });
}

int32_t NerioCallAdapter::event_getEventSources(uint64_t instId, std::vector<EventSourceInfo>& list)
{
    NerioRequest request;
    return event_getEventSources(request, instId, list);
}

} // namespace r0main
} // namespace nerio
