#include "nerio/environment/nerio_environment_instance.h"

#include "nerio/codec/nerio_received_request.h"
#include "nerio/codec/nerio_request.h"
#include "nerio/codec/nerio_u64json_encoded_key.h"
#include "nerio/codec/nerio_u64json_writer_container.h"
#include "nerio/environment/nerio_in_process_environment.h"
#include "nerio/support/nerio_error_exception_string.h"
#include "nerio/support/nerio_platform_utils.h"

#include <algorithm>

namespace nerio {
namespace r0main {

namespace {

const char* const kClassName = "NerioEnvironmentInstance";

const NerioU64JsonEncodedKey kNameKey = makeEncodedKey("name");
const NerioU64JsonEncodedKey kEvSrcIdKey = makeEncodedKey("evSrcId");
const NerioU64JsonEncodedKey kEcInstIdKey = makeEncodedKey("ecInstId");
const NerioU64JsonEncodedKey kFieldsKey = makeEncodedKey("fields");
const NerioU64JsonEncodedKey kEcFuncKey = makeEncodedKey("ecFunc");
const NerioU64JsonEncodedKey kSyncEcKey = makeEncodedKey("syncEc");
const NerioU64JsonEncodedKey kCounterKey = makeEncodedKey("counter");
const NerioU64JsonEncodedKey kDisableKey = makeEncodedKey("disable");
const NerioU64JsonEncodedKey kMinEsIdKey = makeEncodedKey("minEsId");
const NerioU64JsonEncodedKey kEsIdKey = makeEncodedKey("esId");

const char* const kGetPropertiesInfo =
    "{description:'Get the properties of this instance.',"
    "args:{instId:{type:'NumberU64', description:'Target instance id.'}},"
    "errors:[], retval:{type:'Map[String]Value', description:'Property name to value.'}}";
const char* const kGetEventSourceInfo =
    "{description:'Get the description of one event source of this instance.',"
    "args:{instId:{type:'NumberU64', description:'Target instance id.'},"
    "name:{type:'String', description:'Name of the event source.'}},"
    "errors:['E_unknown_event_source'], retval:{type:'EventSourceInfo', description:'The source.'}}";
const char* const kGetEventSourcesInfo =
    "{description:'Get the descriptions of all event sources of this instance.',"
    "args:{instId:{type:'NumberU64', description:'Target instance id.'}},"
    "errors:[], retval:{type:'EventSourceInfo[]', description:'The sources.'}}";
const char* const kStreamCreateInfo =
    "{description:'Create an event stream that calls ecFunc on ecInstId for every event of the source.',"
    "args:{instId:{type:'NumberU64', description:'Target instance id.'},"
    "evSrcId:{type:'NumberU64', description:'Event source id.'},"
    "ecInstId:{type:'NumberU64', description:'Instance receiving the event callbacks.'},"
    "fields:{type:'String[]', description:'Fields to send; all when absent.', optional:true},"
    "ecFunc:{type:'String', description:'Callback function; ec_ and the source name when absent.', optional:true},"
    "syncEc:{type:'Boolean', description:'Callbacks are requests waited for.', optional:true},"
    "counter:{type:'Boolean', description:'Not supported by global events.', optional:true},"
    "startVal:{type:'NumberU64', description:'Ignored.', optional:true},"
    "counterMode:{type:'EventCounterMode', description:'Ignored.', optional:true},"
    "disable:{type:'Boolean', description:'Create the stream disabled.', optional:true},"
    "options:{type:'Map[String]Value', description:'Ignored.', optional:true},"
    "minEsId:{type:'NumberU64', description:'Smallest stream id to answer.', optional:true},"
    "isProxy:{type:'Boolean', description:'Ignored.', optional:true}},"
    "errors:['E_unknown_event_source_id','E_unknown_event_field','E_unknown_callback_instance_id',"
    "'E_counter_mode_not_supported'],"
    "retval:{type:'NumberU64', description:'The esId of the new stream.'}}";
const char* const kStreamDestroyInfo =
    "{description:'Destroy an event stream.',"
    "args:{instId:{type:'NumberU64', description:'Target instance id.'},"
    "esId:{type:'NumberU64', description:'Event stream id.'}},"
    "errors:['E_unknown_event_stream_id'], retval:{type:'Null', description:'Nothing.'}}";

// Stream ids of global events stay far below anything a peer could make
// the environment allocate for.
constexpr uint64_t kMaxEsId = uint64_t(1) << 32;

} // namespace

NerioEnvironmentInstance::NerioEnvironmentInstance(NerioInProcessEnvironment& environment, uint64_t instId,
                                                   const std::string& name)
    : environment(environment),
      instId(instId),
      name(name),
      log(name),
      decoder(&log, nullptr),
      sender(&log),
      quietAdapter(&sender, false)
{
    sender.setConnection(&environment);
    sender.setSystemInterface(environment.getSystemInterface());
    sender.setIdPrefix(instId << 32);
    decoder.forwardResponsesTo(&sender.getPendingRequests());
    decoder.setResponseTarget(environment.getSystemInterface());
    decoder.registerFunction(this, "instance_getProperties", &NerioEnvironmentInstance::instance_getProperties,
                             kGetPropertiesInfo, kClassName);
    decoder.registerFunction(this, "event_getEventSource", &NerioEnvironmentInstance::event_getEventSource,
                             kGetEventSourceInfo, kClassName);
    decoder.registerFunction(this, "event_getEventSources", &NerioEnvironmentInstance::event_getEventSources,
                             kGetEventSourcesInfo, kClassName);
    decoder.registerFunction(this, "eventStream_create", &NerioEnvironmentInstance::eventStream_create,
                             kStreamCreateInfo, kClassName);
    decoder.registerFunction(this, "eventStream_destroy", &NerioEnvironmentInstance::eventStream_destroy,
                             kStreamDestroyInfo, kClassName);
}

NerioEnvironmentInstance::~NerioEnvironmentInstance() = default;

std::map<std::string, NerioValue> NerioEnvironmentInstance::getProperties() const
{
    std::map<std::string, NerioValue> properties;
    properties["pid"].setU64(getProcessId());
    properties["nerioU64JsonVersion"].setS64(1);
    properties["instName"] = NerioValue(name);
    properties["instId"].setU64(instId);
    return properties;
}

void NerioEnvironmentInstance::addEventSource(const EventSourceInfo& source)
{
    std::lock_guard<std::mutex> lock(eventMutex);
    sources.push_back(source);
    sources.back().evSrcId = sources.size() - 1;
}

void NerioEnvironmentInstance::instance_getProperties(NerioReceivedRequest& request)
{
    NerioU64JsonWriter& out = request.beginResult();
    out.writeObject(getProperties());
    decoder.sendResponse(request, request.endResponse());
}

void NerioEnvironmentInstance::event_getEventSource(NerioReceivedRequest& request)
{
    const std::string sourceName = request.getStringArg(kNameKey);
    EventSourceInfo found;
    bool known = false;
    {
        std::lock_guard<std::mutex> lock(eventMutex);
        for (const EventSourceInfo& source : sources) {
            if (source.name == sourceName) {
                found = source;
                known = true;
                break;
            }
        }
    }
    if (!known)
        throw NerioErrorExceptionString(E_unknown_event_source, "Unknown event source '" + sourceName + "'");
    NerioU64JsonWriter& out = request.beginResult();
    out.writeEventSourceInfo(found);
    decoder.sendResponse(request, request.endResponse());
}

void NerioEnvironmentInstance::event_getEventSources(NerioReceivedRequest& request)
{
    std::vector<EventSourceInfo> list;
    {
        std::lock_guard<std::mutex> lock(eventMutex);
        list = sources;
    }
    NerioU64JsonWriter& out = request.beginResult();
    out.writeEventSourceInfoArray(list);
    decoder.sendResponse(request, request.endResponse());
}

void NerioEnvironmentInstance::eventStream_create(NerioReceivedRequest& request)
{
    Stream stream;
    stream.evSrcId = request.getU64Arg(kEvSrcIdKey);
    stream.ecInstId = request.getU64Arg(kEcInstIdKey);
    stream.hasFields = request.getOptionalArg(kFieldsKey, stream.fields);
    stream.ecFunc = request.getOptionalStringArg(kEcFuncKey, std::string());
    stream.syncEc = request.getOptionalBoolArg(kSyncEcKey, false);
    stream.disabled = request.getOptionalBoolArg(kDisableKey, false);
    const bool counter = request.getOptionalBoolArg(kCounterKey, false);
    const uint64_t minEsId = request.getOptionalU64Arg(kMinEsIdKey, 0);
    if (counter)
        throw NerioErrorExceptionString(E_counter_mode_not_supported, "Global events cannot be counted");
    if (minEsId >= kMaxEsId)
        throw NerioErrorExceptionString(E_unsupported_argument_value, "minEsId is too large");
    if (stream.ecInstId != instId && !environment.isRegistered(stream.ecInstId))
        throw NerioErrorExceptionString(E_unknown_callback_instance_id, "Unknown callback instance id");
    uint64_t esId = 0;
    {
        std::lock_guard<std::mutex> lock(eventMutex);
        if (stream.evSrcId >= sources.size())
            throw NerioErrorExceptionString(E_unknown_event_source_id, "Unknown event source id");
        const EventSourceInfo& source = sources[static_cast<size_t>(stream.evSrcId)];
        for (const std::string& field : stream.fields) {
            if (source.findField(field) == nullptr)
                throw NerioErrorExceptionString(E_unknown_event_field, "Unknown event field '" + field + "'");
        }
        if (stream.ecFunc.empty())
            stream.ecFunc = "ec_" + source.name;
        esId = std::max(nextEsId, minEsId);
        nextEsId = esId + 1;
        streams[esId] = stream;
    }
    NerioU64JsonWriter& out = request.beginResult();
    out.writeU64(esId);
    decoder.sendResponse(request, request.endResponse());
}

void NerioEnvironmentInstance::eventStream_destroy(NerioReceivedRequest& request)
{
    const uint64_t esId = request.getU64Arg(kEsIdKey);
    {
        std::lock_guard<std::mutex> lock(eventMutex);
        if (streams.erase(esId) == 0)
            throw NerioErrorExceptionString(E_unknown_event_stream_id, "Unknown event stream id");
    }
    decoder.sendResponse(request, request.finishEmptyResult());
}

void NerioEnvironmentInstance::dropStreamsOf(uint64_t ecInstId)
{
    std::lock_guard<std::mutex> lock(eventMutex);
    for (auto it = streams.begin(); it != streams.end();) {
        if (it->second.ecInstId == ecInstId)
            it = streams.erase(it);
        else
            ++it;
    }
}

size_t NerioEnvironmentInstance::streamCount(const std::string& sourceName)
{
    std::lock_guard<std::mutex> lock(eventMutex);
    size_t count = 0;
    for (const auto& entry : streams) {
        if (entry.second.evSrcId < sources.size() && sources[static_cast<size_t>(entry.second.evSrcId)].name == sourceName)
            ++count;
    }
    return count;
}

void NerioEnvironmentInstance::publish(const std::string& sourceName,
                                       const std::map<std::string, NerioValue>& fields, uint64_t time)
{
    // The streams as they are now: a callback may create or destroy
    // streams while the event goes out.
    EventSourceInfo source;
    std::vector<std::pair<uint64_t, Stream>> targets;
    {
        std::lock_guard<std::mutex> lock(eventMutex);
        auto found = std::find_if(sources.begin(), sources.end(),
                                  [&](const EventSourceInfo& s) { return s.name == sourceName; });
        if (found == sources.end())
            return;
        source = *found;
        for (const auto& entry : streams) {
            if (entry.second.evSrcId == source.evSrcId && !entry.second.disabled)
                targets.emplace_back(entry.first, entry.second);
        }
    }
    for (const auto& target : targets) {
        const Stream& stream = target.second;
        NerioRequest call;
        if (stream.syncEc)
            call.begin(stream.ecFunc, stream.ecInstId);
        else
            call.beginNotification(stream.ecFunc, stream.ecInstId);
        NerioU64JsonWriter::Container& params = call.getParams();
        if (stream.syncEc)
            params.addMember("syncEc", true);
        params.addMember("time", time);
        {
            NerioU64JsonWriter::Container object = params.beginMember("fields");
            for (const EventSourceFieldInfo& field : source.fields) {
                if (stream.hasFields &&
                    std::find(stream.fields.begin(), stream.fields.end(), field.name) == stream.fields.end())
                    continue;
                auto value = fields.find(field.name);
                if (value != fields.end())
                    object.addMember(field.name, value->second);
            }
            object.endObject();
        }
        params.addMember("esId", target.first);
        params.addMember("sInstId", instId);
        try {
            sender.sendRequest(call, false);
        } catch (const NerioErrorException& error) {
            log.warning("Event %s to instance %llu failed: %s\n", sourceName.c_str(),
                        static_cast<unsigned long long>(stream.ecInstId), error.what());
        }
    }
}

} // namespace r0main
} // namespace nerio
