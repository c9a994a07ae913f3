#include "nerio/instance/nerio_event_callback_description.h"

namespace nerio {
namespace r0main {

namespace {

const char* const kEventCallbackRemainder =
    "',args:{  instId:{type:'NumberU64', description:'Target instance id.'},  esId:{type:'NumberU64', "
    "description:'Event stream id.'},  fields:{type:'Object', description:'Object which contains the names and "
    "values of event source fields.'},  time:{type:'NumberU64', description:'Simulation time timestamp of the "
    "event.'},  sInstId:{type:'NumberU64', description:'Source instId: Instance which generated and sent this "
    "event.'},  syncEc:{type:'Boolean', description:'Synchronous callback behaviour.', "
    "optional:true},},retval:{type:'Null'}}";

} // namespace

std::string eventCallbackDescription(const std::string& description)
{
    return "{description:'" + description + kEventCallbackRemainder;
}

} // namespace r0main
} // namespace nerio
