#include "nerio/events/event_function_descriptions.h"

namespace nerio {
namespace r0main {

#define NERIO_INST_ID_ARG "instId:{type:'NumberU64', description:'Target instance id.'}"
#define NERIO_OPTIONAL_INST_ID_ARG "instId:{type:'NumberU64', description:'Target instance id.', optional:true}"
#define NERIO_ES_ID_ARG "esId:{type:'NumberU64', description:'Event stream id.'}"
#define NERIO_EV_BUF_ID_ARG "evBufId:{type:'NumberU64', description:'Event buffer id.'}"

const EventFunctionDescription kEventFunctionDescriptions[] = {
    {"event_getEventSources",
     "{description:'List the event sources of this instance that are not hidden.',"
     "args:{" NERIO_INST_ID_ARG "},"
     "errors:[],"
     "retval:{type:'EventSourceInfo[]', description:'The event sources in evSrcId order.'}}"},
    {"event_getEventSource",
     "{description:'Describe one event source of this instance, hidden sources included.',"
     "args:{" NERIO_INST_ID_ARG ",name:{type:'String', description:'Name of the event source.'}},"
     "errors:['E_unknown_event_source'],"
     "retval:{type:'EventSourceInfo', description:'The event source.'}}"},
    {"event_registerProxyEventSource",
     "{description:'Register a proxy event which transparently forwards all calls on such events to a target "
     "instance. This can be used to expose an event on a proxy instance while it is implemented in the target "
     "instance. The main use-case is to add global events to the global instance and implement them in another "
     "instance. This function is an internal infrastructure function. Clients never need to call this function. "
     "Calling this function for an already registered event (proxy or normal event) returns "
     "E_event_source_already_registered. The target instance must already be registered in the global instance and "
     "the event must already be added to the target instance before calling this function.',"
     "args:{instId:{type:'NumberU64', description:'Opaque number uniquely identifying the proxy instance.'},"
     "name:{type:'String', description:'Name of the proxy event. If this event is not implemented by the target "
     "instance, E_unknown_event_source is returned.'},"
     "targetInstId:{type:'NumberU64', description:'Calls for the proxy event are transparently forwarded to this "
     "instance. If this is not a valid instance id, E_unknown_instance_id is returned. If this is missing, the "
     "instance id in the request id is used as the target instance.', optional:true}},"
     "errors:['E_unknown_instance_id','E_unknown_event_source','E_event_source_already_registered'],"
     "retval:{type:'Null', description:'Function has no return value.'}}"},
    {"event_unregisterProxyEventSource",
     "{description:'Unregister proxy event. This is the counterpart of event_registerProxyEventSource(). This "
     "function is an internal infrastructure function. Clients never need to call this function.',"
     "args:{instId:{type:'NumberU64', description:'Opaque number uniquely identifying the proxy instance.'},"
     "name:{type:'String', description:'Name of the proxy event. If this event was not registered as a proxy "
     "event, E_unknown_event_source is returned.'}},"
     "errors:['E_unknown_instance_id','E_unknown_event_source'],"
     "retval:{type:'Null', description:'Function has no return value.'}}"},
    {"eventStream_create",
     "{description:'Create an event stream on an event source: each event is sent as a call of ecFunc on "
     "ecInstId.',"
     "args:{" NERIO_INST_ID_ARG ","
     "evSrcId:{type:'NumberU64', description:'Event source id.'},"
     "ecInstId:{type:'NumberU64', description:'Instance that receives the event callbacks.'},"
     "fields:{type:'String[]', description:'Requested fields; all fields of the source when absent.', "
     "optional:true},"
     "ecFunc:{type:'String', description:'Callback function, starting with ec_; ec_ and the source name when "
     "absent or empty.', optional:true},"
     "syncEc:{type:'Boolean', description:'Callbacks are requests that block the generating thread.', "
     "optional:true, defval:false},"
     "counter:{type:'Boolean', description:'Count the events; only events the counter mode selects are sent.', "
     "optional:true, defval:false},"
     "startVal:{type:'NumberU64', description:'Start and reload value of the counter.', optional:true, defval:0},"
     "counterMode:{type:'EventCounterMode', description:'What the counter does on overflow and on other events.', "
     "optional:true},"
     "disable:{type:'Boolean', description:'Create the stream disabled.', optional:true, defval:false},"
     "stop:{type:'Boolean', description:'Not used.', optional:true, defval:false},"
     "options:{type:'Map[String]Value', description:'Options of the stream; the source lists those it takes.', "
     "optional:true},"
     "isProxy:{type:'Boolean', description:'The stream is created on behalf of a proxy instance, which its "
     "events name as their source.', optional:true, defval:false},"
     "minEsId:{type:'NumberU64', description:'Smallest esId the caller accepts.', optional:true, defval:0}},"
     "errors:['E_unknown_event_source_id','E_unsupported_argument_value','E_not_implemented',"
     "'E_error_enabling_event_stream','E_not_supported_for_event_source'],"
     "retval:{type:'NumberU64', description:'The esId of the new stream.'}}"},
    {"eventStream_destroy",
     "{description:'Destroy an event stream.',"
     "args:{" NERIO_OPTIONAL_INST_ID_ARG "," NERIO_ES_ID_ARG "},"
     "errors:['E_unknown_event_stream_id','E_error_disabling_event_stream'],"
     "retval:{type:'Null', description:'Nothing.'}}"},
    {"eventStream_enable",
     "{description:'Enable an event stream.',"
     "args:{" NERIO_OPTIONAL_INST_ID_ARG "," NERIO_ES_ID_ARG "},"
     "errors:['E_unknown_event_stream_id','E_error_enabling_event_stream'],"
     "retval:{type:'Null', description:'Nothing.'}}"},
    {"eventStream_disable",
     "{description:'Disable an event stream; it keeps its esId.',"
     "args:{" NERIO_OPTIONAL_INST_ID_ARG "," NERIO_ES_ID_ARG "},"
     "errors:['E_unknown_event_stream_id','E_error_disabling_event_stream'],"
     "retval:{type:'Null', description:'Nothing.'}}"},
    {"eventStream_getCounter",
     "{description:'Read the counter of a counting event stream.',"
     "args:{" NERIO_INST_ID_ARG "," NERIO_ES_ID_ARG "},"
     "errors:['E_unknown_event_stream_id','E_not_a_counter'],"
     "retval:{type:'NumberU64', description:'The counter value.'}}"},
    {"eventStream_setTraceRanges",
     "{description:'Send only events whose aspect value lies in one of the ranges; an empty list sends all "
     "events.',"
     "args:{" NERIO_INST_ID_ARG "," NERIO_ES_ID_ARG ","
     "aspect:{type:'String', description:'Name of a uint, int or bool field, or :pc.'},"
     "ranges:{type:'NumberU64[]', description:'Triples of start, end and mask.'}},"
     "errors:['E_unknown_event_stream_id','E_not_supported_for_event_source'],"
     "retval:{type:'Null', description:'Nothing.'}}"},
    {"eventStream_getState",
     "{description:'Read the current state of an event stream, by field name.',"
     "args:{" NERIO_OPTIONAL_INST_ID_ARG "," NERIO_ES_ID_ARG "},"
     "errors:['E_unknown_event_stream_id','E_not_supported_for_event_source'],"
     "retval:{type:'EventState', description:'Field name to current value.'}}"},
    {"eventStream_flush",
     "{description:'Send what an event stream holds back.',"
     "args:{" NERIO_OPTIONAL_INST_ID_ARG "," NERIO_ES_ID_ARG "},"
     "errors:['E_unknown_event_stream_id','E_not_supported_for_event_source'],"
     "retval:{type:'Null', description:'Nothing.'}}"},
    {"eventStream_setOptions",
     "{description:'Change the options of an event stream.',"
     "args:{" NERIO_OPTIONAL_INST_ID_ARG "," NERIO_ES_ID_ARG ","
     "options:{type:'Map[String]Value', description:'Option name to value.'}},"
     "errors:['E_unknown_event_stream_id','E_not_supported_for_event_source'],"
     "retval:{type:'Null', description:'Nothing.'}}"},
    {"eventStream_action",
     "{description:'Perform an action on an event stream.',"
     "args:{" NERIO_OPTIONAL_INST_ID_ARG "," NERIO_ES_ID_ARG ","
     "action:{type:'BreakpointAction', description:'The action.'}},"
     "errors:['E_unknown_event_stream_id','E_not_supported_for_event_source'],"
     "retval:{type:'Null', description:'Nothing.'}}"},
    {"eventBuffer_create",
     "{description:'Create an event buffer that collects the events of the given streams and delivers them as "
     "calls of ebcFunc on ebcInstId.',"
     "args:{" NERIO_OPTIONAL_INST_ID_ARG ","
     "eventStreamInfos:{type:'EventStreamInfo[]', description:'The streams to create, each with sInstId and "
     "evSrcId or evSrcName.'},"
     "mode:{type:'String', description:'send, overwrite or drop.', optional:true, defval:'send'},"
     "bufferSize:{type:'NumberU64', description:'Buffer size in bytes.', optional:true, defval:1048576},"
     "ebcFunc:{type:'String', description:'Buffer callback function.', optional:true, defval:'ebc_default'},"
     "ebcInstId:{type:'NumberU64', description:'Instance receiving the buffer callbacks; the caller when "
     "absent.', optional:true},"
     "syncEbc:{type:'Boolean', description:'Buffer callbacks are requests that block the sender.', "
     "optional:true, defval:false}},"
     "errors:['E_unsupported_mode','E_unknown_event_source_id','E_unsupported_argument_value'],"
     "retval:{type:'EventBufferInfo', description:'evBufId and the created streams.'}}"},
    {"eventBuffer_flush",
     "{description:'Send the content of an event buffer now, also when it is empty.',"
     "args:{" NERIO_OPTIONAL_INST_ID_ARG "," NERIO_EV_BUF_ID_ARG ","
     "mode:{type:'String', description:'Not used.', optional:true}},"
     "errors:['E_unknown_event_buffer_id'],"
     "retval:{type:'Null', description:'Nothing.'}}"},
    {"eventBuffer_destroy",
     "{description:'Destroy an event buffer and its streams.',"
     "args:{" NERIO_OPTIONAL_INST_ID_ARG "," NERIO_EV_BUF_ID_ARG "},"
     "errors:['E_unknown_event_buffer_id'],"
     "retval:{type:'Null', description:'Nothing.'}}"},
    {nullptr, nullptr},
};

const char* const kEventBufferIngressDescription = "Event buffer ingress port.";

#undef NERIO_INST_ID_ARG
#undef NERIO_OPTIONAL_INST_ID_ARG
#undef NERIO_ES_ID_ARG
#undef NERIO_EV_BUF_ID_ARG

} // namespace r0main
} // namespace nerio
