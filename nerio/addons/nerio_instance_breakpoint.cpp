/*
 * Keeps an instance's breakpoints in a table whose index is the breakpoint id, and serves the
 * breakpoint_* requests on it. Requests are parsed and checked first, then handed to the
 * component's set or delete delegate, whose refusal leaves no new breakpoint and removes none.
 * When a hit is reported through a notify method, the breakpoint's action runs first and a
 * NERIO_BREAKPOINT_HIT event follows if a stream is enabled. attachTo must come before requests
 * and hits, and setEventHandler before events can go out. Freed ids are marked with all ones and
 * reused.
 */
#include "nerio/addons/nerio_instance_breakpoint.h"

#include "nerio/addons/addon_function_descriptions.h"
#include "nerio/codec/nerio_received_request.h"
#include "nerio/codec/nerio_u64json_encoded_key.h"
#include "nerio/events/event_source_entry.h"
#include "nerio/events/event_stream.h"
#include "nerio/events/nerio_event_emitter.h"
#include "nerio/events/nerio_instance_event.h"
#include "nerio/instance/nerio_call_adapter.h"
#include "nerio/instance/nerio_instance.h"
#include "nerio/support/nerio_error_exception.h"
#include "nerio/support/nerio_error_exception_string.h"
#include "nerio/support/nerio_error_unknown_member.h"
#include "nerio/support/nerio_internal_error.h"
#include "nerio/support/nerio_json_string.h"

#include <unistd.h>

namespace nerio {
namespace r0main {

namespace {

// One row of kHitFields, passed on to addField by setEventHandler. size is in bytes: 8 for a uint,
// 1 for a bool, and 0 for a string, whose length varies.
struct FieldDeclaration {
    const char* name;
    const char* type;
    uint64_t size;
    const char* description;
};

// The fields of NERIO_BREAKPOINT_HIT in declaration order. ACCESS_DATA
// carries an array of words although it is declared as one "uint".
const FieldDeclaration kHitFields[] = {
    {"BPT_ID", "uint", 8, "Breakpoint id of the breakpoint which was hit."},
    {"PC", "uint", 8, "PC value when the breakpoint was hit."},
    {"PC_SPACE_ID", "uint", 8, "Memory space id of the PC value when the breakpoint was hit."},
    {"ACCESS_ADDR", "uint", 8, "Address of the access which hit a data breakpoint."},
    {"ACCESS_SIZE", "uint", 8, "Size in bytes of the access which hit a data breakpoint."},
    {"ACCESS_RW", "string", 0,
     "Either \"r\" or \"w\": rwMode of the access which hit a data or register breakpoints."},
    {"ACCESS_DATA", "uint", 8,
     "Array of NumberU64. Transferred read-data or write-data of the access which hit a data breakpoint."},
    {"TYPE", "string", 0, "Breakpoint type. Is one of: code, data, register or opcode."},
    {"DONTSTOP", "bool", 1, "If true: The simulation time did not stop because of this breakpoint hit."},
    {"RESOURCE_ID", "uint", 8, "Resource ID of the register for which register breakpoint was hit."},
};

// Constants ending in Key name request arguments, those ending in Field name event fields.
// kTypeKey ("type") and kTypeField ("TYPE") differ only in case, and mixing them up would still
// compile.
const NerioU64JsonEncodedKey kTypeKey = makeEncodedKey("type");
const NerioU64JsonEncodedKey kAddressKey = makeEncodedKey("address");
const NerioU64JsonEncodedKey kSpaceIdKey = makeEncodedKey("spaceId");
const NerioU64JsonEncodedKey kSizeKey = makeEncodedKey("size");
const NerioU64JsonEncodedKey kRscIdKey = makeEncodedKey("rscId");
const NerioU64JsonEncodedKey kRwModeKey = makeEncodedKey("rwMode");
const NerioU64JsonEncodedKey kDontStopKey = makeEncodedKey("dontStop");
const NerioU64JsonEncodedKey kNoCallbackKey = makeEncodedKey("noCallback");
const NerioU64JsonEncodedKey kActionKey = makeEncodedKey("action");
const NerioU64JsonEncodedKey kConditionsKey = makeEncodedKey("conditions");
const NerioU64JsonEncodedKey kOpcodeInfoKey = makeEncodedKey("opcodeInfo");
const NerioU64JsonEncodedKey kInterceptionKey = makeEncodedKey("interceptionParams");
const NerioU64JsonEncodedKey kBptIdKey = makeEncodedKey("bptId");
// These names must match those in kHitFields letter for letter, since the source is declared from
// that table while its events are written with these keys.
const NerioU64JsonEncodedKey kPcField = makeEncodedKey("PC");
const NerioU64JsonEncodedKey kBptIdField = makeEncodedKey("BPT_ID");
const NerioU64JsonEncodedKey kTypeField = makeEncodedKey("TYPE");
const NerioU64JsonEncodedKey kPcSpaceIdField = makeEncodedKey("PC_SPACE_ID");
const NerioU64JsonEncodedKey kDontStopField = makeEncodedKey("DONTSTOP");
const NerioU64JsonEncodedKey kAccessAddrField = makeEncodedKey("ACCESS_ADDR");
const NerioU64JsonEncodedKey kAccessSizeField = makeEncodedKey("ACCESS_SIZE");
const NerioU64JsonEncodedKey kAccessRwField = makeEncodedKey("ACCESS_RW");
const NerioU64JsonEncodedKey kAccessDataField = makeEncodedKey("ACCESS_DATA");
const NerioU64JsonEncodedKey kResourceIdField = makeEncodedKey("RESOURCE_ID");

using Members = std::map<std::string, NerioValue>;

// A member of an argument object that the object must have; absent members
// raise what the caller names (the codes differ between the objects).
template <class Missing>
const NerioValue& member(const Members& object, const char* name, Missing missing)
{
    auto found = object.find(name);
    if (found == object.end())
        missing(name);
    // Reached only with a valid iterator because both callables passed as missing throw. One that
    // returned would let end() be dereferenced here.
    return found->second;
}

// Takes the member name only to fit the call in member(); the message does not carry it.
[[noreturn]] void missingArgument(const char*)
{
    throw NerioErrorExceptionString(E_missing_mandatory_argument, "Missing mandatory argument.");
}
[[noreturn]] void unknownMember(const char* name) { throw NerioErrorUnknownMember(name); }

// All three members are mandatory. The exception for a missing one leaves breakpoint_set before an
// id is allocated, so there is nothing to undo.
OpcodeInfo readOpcodeInfo(const Members& object)
{
    OpcodeInfo info;
    info.pattern = member(object, "pattern", missingArgument).getAsNumberU64();
    info.mask = member(object, "mask", missingArgument).getAsNumberU64();
    info.instructionSet = member(object, "instructionSet", missingArgument).getAsString();
    return info;
}

// Needs all three members even when interception is off: an object holding only interception =
// false raises the unknown member error for callback.
InterceptionParams readInterceptionParams(const Members& object)
{
    InterceptionParams params;
    params.interception = member(object, "interception", unknownMember).getAsBool();
    params.callback = member(object, "callback", unknownMember).getAsNumberU64();
    params.userData = member(object, "userData", unknownMember).getAsNumberU64();
    return params;
}

// An absent esId stays all ones: no stream, rather than another client's
// stream 0.
BreakpointAction readAction(const Members& object)
{
    BreakpointAction action;
    action.action = member(object, "action", unknownMember).getAsString();
    auto esId = object.find("esId");
    if (esId != object.end())
        action.esId = esId->second.getAsNumberU64();
    return action;
}

// The same types that readBreakpoint branches on. A new type has to be added in both places, and
// in writeBreakpoint if it has members of its own.
bool knownType(const std::string& type)
{
    return type == "code" || type == "data" || type == "register" || type == "opcode";
}

// The value kinds the condition type texts stand for.
bool valueHasType(const NerioValue& value, const std::string& type)
{
    static const struct {
        const char* name;
        NerioValueType kind;
    } kKinds[] = {
        {"Boolean", NerioValueType::Boolean},         {"NumberU64", NerioValueType::NumberU64},
        {"NumberS64", NerioValueType::NumberS64},     {"NumberDouble", NerioValueType::NumberDouble},
        {"String", NerioValueType::String},
    };
    // Kinds are compared without conversion: a condition declared as NumberU64 refuses a NumberS64
    // value, even if the number would fit.
    for (const auto& kind : kKinds) {
        if (type == kind.name)
            return value.getType() == kind.kind;
    }
    // A type text outside the table matches no value, so checkConditions refuses each use of a
    // condition declared with one.
    return false;
}

bool contains(const std::vector<std::string>& list, const std::string& text)
{
    for (const std::string& entry : list) {
        if (entry == text)
            return true;
    }
    return false;
}

// Error data as a JSON object of string members, escaped.
std::string jsonObject(std::initializer_list<std::pair<const char*, std::string>> members)
{
    std::string text = "{";
    for (const auto& m : members) {
        // A length above 1 means that a member already follows the brace. The pairs name/abc and
        // bptType/code give {"name":"abc","bptType":"code"}.
        if (text.size() > 1)
            text += ",";
        text += jsonQuoteString(m.first, true) + ":" + jsonQuoteString(m.second, true);
    }
    return text + "}";
}

// Writes one list element with the members that apply to its type: a code breakpoint gets address,
// spaceId and size, a register one rscId, an opcode one opcodeInfo. False flags, an empty rwMode
// and empty conditions are left out, so a reader has to take absence as the default. The action
// and the interception parameters are not reported.
void writeBreakpoint(NerioU64JsonWriter& out, const BreakpointInfo& b)
{
    NerioU64JsonWriter::Container object = out.beginContainer();
    object.addMember("bptId", b.bptId);
    object.addMember("instId", b.instId);
    object.addMember("type", b.type);
    const bool located = b.type == "code" || b.type == "data";
    if (located) {
        object.addMember("address", b.address);
        object.addMember("spaceId", b.spaceId);
        object.addMember("size", b.size);
    }
    if (b.type == "data" || b.type == "register")
        object.addMemberIf(!b.rwMode.empty(), "rwMode", b.rwMode);
    if (b.type == "register")
        object.addMember("rscId", b.rscId);
    object.addMemberIf(b.dontStop, "dontStop", true);
    object.addMemberIf(b.noCallback, "noCallback", true);
    if (!b.conditions.empty()) {
        object.addMember("conditions", b.conditions);
    }
    if (b.type == "opcode") {
        NerioU64JsonWriter::Container opcode = object.beginMember("opcodeInfo");
        opcode.addMember("pattern", b.opcodeInfo.pattern);
        opcode.addMember("mask", b.opcodeInfo.mask);
        opcode.addMember("instructionSet", b.opcodeInfo.instructionSet);
        // The nested object has to be closed before the outer one ends.
        opcode.endObject();
    }
    object.endObject();
}

void writeCondition(NerioU64JsonWriter& out, const BreakpointConditionInfo& c)
{
    NerioU64JsonWriter::Container object = out.beginContainer();
    object.addMember("name", c.name);
    object.addMember("type", c.type);
    object.addMember("description", c.description);
    // Left out when empty, which checkConditions takes as valid for every breakpoint type.
    if (!c.bptTypes.empty())
        object.addMember("bptTypes", c.bptTypes);
    object.endObject();
}

} // namespace

// With a null instance the object stays unattached and registers nothing; attachTo has to follow
// before other methods use the instance.
NerioInstanceBreakpoint::NerioInstanceBreakpoint(NerioInstance* instance) : log("")
{
    if (instance != nullptr)
        attachTo(instance);
}

NerioInstanceBreakpoint::~NerioInstanceBreakpoint()
{
    // The streams belong to the event add-on and outlive this emitter:
    // they leave it disabled. Breakpoints still set are not handed to the
    // delete delegate.
    if (!emitter)
        return;
    NerioEventEmitter::StreamSet& streams = emitter->getStreams();
    // A successful disable is expected to take the stream out of this set, so each round starts
    // from begin() again instead of keeping an iterator. A stream that refuses is erased by hand,
    // without which the loop would not end.
    while (!streams.empty()) {
        EventStream* stream = *streams.begin();
        if (stream->disable() != E_ok)
            streams.erase(stream);
    }
}

// Names the log after the instance and registers the request handlers with this object as their
// target. value must not be null; the constructor checks that for its own call.
void NerioInstanceBreakpoint::attachTo(NerioInstance* value)
{
    instance = value;
    log.setName(instance->instanceName());
    using Self = NerioInstanceBreakpoint;
    static const struct {
        const char* name;
        void (Self::*handler)(NerioReceivedRequest&);
    } kFunctions[] = {
        {"breakpoint_set", &Self::breakpoint_set},
        {"breakpoint_delete", &Self::breakpoint_delete},
        {"breakpoint_getList", &Self::breakpoint_getList},
        {"breakpoint_getAdditionalConditions", &Self::breakpoint_getAdditionalConditions},
    };
    for (const auto& f : kFunctions)
        instance->registerFunction(this, f.name, f.handler, addOnFunctionDescription(f.name),
                                   "NerioInstanceBreakpoint");
}

// Works once per object, with emitter doubling as the flag that the event source was set up. Null
// is refused before the emitter is made, so a call that failed on null can be repeated. Without
// this call hasStreams stays false and hits send no event, though their actions still run.
void NerioInstanceBreakpoint::setEventHandler(NerioInstanceEvent* events)
{
    if (emitter)
        throw NerioInternalError("Breakpoint event handler is already set");
    if (events == nullptr)
        throw NerioInternalError("NerioInstanceBreakpoint::setEventHandler(): no event add-on");
    emitter.reset(new NerioEventEmitter());
    EventSourceEntry& source = events->addEventSource("NERIO_BREAKPOINT_HIT", false);
    source.info.description = "This event is generated whenever a breakpoint is hit.";
    for (const FieldDeclaration& field : kHitFields)
        source.info.addField(field.name, field.type, field.size, field.description);
    source.creator = emitter->getCreator();
    eventHandler = events;
}

void NerioInstanceBreakpoint::addCondition(const std::string& name, const std::string& type,
                                           const std::string& description, const std::vector<std::string>& bptTypes)
{
    // Duplicate names are not refused, but checkConditions goes by the first entry with a name.
    conditions.push_back(BreakpointConditionInfo{name, type, description, bptTypes});
}

// Null stands both for a breakpoint without an action and for an unknown id. The pointer leads
// into actions and ends with the entry, which a delete or a failed action may erase.
const BreakpointAction* NerioInstanceBreakpoint::getAction(uint64_t bptId) const
{
    auto found = actions.find(bptId);
    return found == actions.end() ? nullptr : &found->second;
}

void NerioInstanceBreakpoint::subscribeRegistryChanges()
{
    // Set before the attempt, so that a failure is logged once and not repeated on each later
    // breakpoint_set.
    registrySubscribed = true;
    try {
        instance->addCallback_NERIO_INSTANCE_REGISTRY_CHANGED(
            [this](uint64_t, const std::map<std::string, NerioValue>& fields, uint64_t, uint64_t, bool,
                   std::string&) { return registryChanged(fields); });
    } catch (const NerioErrorException& e) {
        log.warning("Failed to create NERIO_INSTANCE_REGISTRY_CHANGED event stream. GlobalInstance returned %s. This "
                    "instance will not be able to automatically remove breakpoints for instances that are "
                    "unregistered.\n",
                    e.getMessage().c_str());
    }
}

// When an instance leaves, its breakpoints go with it, matched by the instId that readBreakpoint
// took from the caller. With id 0 set by instance 5 and id 1 by instance 7, the removal of 5
// deletes only id 0. Other kinds of event get E_ok and change nothing.
NerioErrorCode NerioInstanceBreakpoint::registryChanged(const std::map<std::string, NerioValue>& received)
{
    const std::map<std::string, NerioValue> fields = received;
    auto event = fields.find("EVENT");
    const std::string kind = event == fields.end() ? NerioValue().getAsString() : event->second.getAsString();
    if (kind != "removed")
        return E_ok;
    auto instId = fields.find("INST_ID");
    const uint64_t gone = instId == fields.end() ? NerioValue().getAsNumberU64() : instId->second.getAsNumberU64();
    // Deletes work on a copy: they change the table.
    const std::vector<BreakpointInfo> copy = table;
    for (const BreakpointInfo& b : copy) {
        // A free slot keeps the instId of its last owner, so the marker has to be tested as well.
        // A delete that fails is passed over and the loop goes on with the rest.
        if (b.bptId != 0xFFFFFFFFFFFFFFFFull && b.instId == gone)
            deleteBreakpoint(b.bptId);
    }
    return E_ok;
}

// Enable and disable have adapter calls of their own and are matched first, since they would pass
// the prefix test too. Any other name with the prefix, say eventStream_flush, goes to
// eventStream_action together with the whole action.
NerioErrorCode NerioInstanceBreakpoint::performAction(const BreakpointAction& action)
{
    NerioCallAdapter& adapter = instance->quietCallAdapter();
    // The stream is addressed on this instance, whichever instance set the breakpoint.
    const uint64_t own = instance->instanceId();
    if (action.action == "eventStream_enable")
        return static_cast<NerioErrorCode>(adapter.eventStream_enable(own, action.esId));
    if (action.action == "eventStream_disable")
        return static_cast<NerioErrorCode>(adapter.eventStream_disable(own, action.esId));
    // 12 is the length of "eventStream_". A shorter text compares unequal and does not throw,
    // because position 0 is valid even in an empty string.
    if (action.action.compare(0, 12, "eventStream_") == 0)
        return static_cast<NerioErrorCode>(adapter.eventStream_action(own, action.esId, action));
    return E_unsupported_argument_combination;
}

// Does nothing for a breakpoint without an action. If the action fails, the breakpoint is deleted;
// if that is refused too, only the action is dropped, so that the next hit does not run it again.
void NerioInstanceBreakpoint::runAction(uint64_t bptId)
{
    auto found = actions.find(bptId);
    if (found == actions.end())
        return;
    // Copied because the action may delete the breakpoint, which erases the entry that found
    // points to.
    const BreakpointAction action = found->second;
    const NerioErrorCode code = performAction(action);
    if (code == E_ok)
        return;
    log.warning("NerioInstanceBreakpoint::beginBreakpointHit(): breakpoint action '%s' failed (%s), deleting "
                "breakpoint\n",
                action.action.c_str(), nerioErrorCodeName(code));
    // The action may already have deleted the breakpoint, and deleteBreakpoint does not check the
    // id itself.
    if (getBreakpointInfo(bptId) == nullptr)
        return;
    const NerioErrorCode deleted = deleteBreakpoint(bptId);
    if (deleted == E_ok)
        return;
    log.warning("NerioInstanceBreakpoint::beginBreakpointHit(): deleting breakpoint failed (%s), disabling action\n",
                nerioErrorCodeName(deleted));
    actions.erase(bptId);
}

// True means that an event was begun: the caller may add fields and must finish with emitEvent.
// False means that none was, be it for an unknown id, noCallback or the lack of an enabled stream,
// and emitter may then be null.
bool NerioInstanceBreakpoint::beginBreakpointHit(uint64_t bptId, uint64_t time, uint64_t pc, uint64_t pcSpaceId)
{
    const BreakpointInfo* hit = getBreakpointInfo(bptId);
    if (hit == nullptr) {
        log.error("NerioInstanceBreakpoint::beginBreakpointHit(): unknown breakpoint id %llu\n",
                  static_cast<unsigned long long>(bptId));
        return false;
    }
    // Kept in a member because the action below may delete the breakpoint, while
    // notifyBreakpointHitRegister needs the resource id afterwards. The next known hit overwrites
    // it.
    hitRscId = hit->rscId;
    // Without an action nothing runs in between that could remove the entry, so hit is used
    // directly and the type text is not copied. The tests stop at the first false one, so an event
    // is begun only when a stream is there to take it.
    if (actions.count(bptId) == 0)
        return !hit->noCallback && hasStreams() && beginHitEvent(time, pc, bptId, hit->type, pcSpaceId, hit->dontStop);
    // The action may delete the breakpoint: what the event needs is read
    // first.
    const bool noCallback = hit->noCallback;
    const bool dontStop = hit->dontStop;
    const std::string type = hit->type;
    runAction(bptId);
    // The action may have enabled a stream.
    return !noCallback && hasStreams() && beginHitEvent(time, pc, bptId, type, pcSpaceId, dontStop);
}

// Also covers the time before setEventHandler, when emitter is null.
bool NerioInstanceBreakpoint::hasStreams() const { return emitter && !emitter->empty(); }

bool NerioInstanceBreakpoint::beginHitEvent(uint64_t time, uint64_t pc, uint64_t bptId, const std::string& type,
                                            uint64_t pcSpaceId, bool dontStop)
{
    // Writes the fields that all kinds of hit share and leaves the event open for the caller's
    // own. DONTSTOP is written only when true.
    emitter->beginEvent(time, pc);
    emitter->writeField(kPcField, pc);
    emitter->writeField(kBptIdField, bptId);
    emitter->writeField(kTypeField, type);
    emitter->writeField(kPcSpaceIdField, pcSpaceId);
    if (dontStop)
        emitter->writeField(kDontStopField, true);
    return true;
}

// Sends the event with the common fields alone. Like the other notify methods it does not stop the
// simulation; that is left to stopAfterHit.
void NerioInstanceBreakpoint::notifyBreakpointHit(uint64_t bptId, uint64_t time, uint64_t pc, uint64_t pcSpaceId)
{
    if (beginBreakpointHit(bptId, time, pc, pcSpaceId))
        emitter->emitEvent();
}

void NerioInstanceBreakpoint::notifyBreakpointHitData(uint64_t bptId, uint64_t time, uint64_t pc, uint64_t pcSpaceId,
                                                      uint64_t accessAddr, uint64_t accessSize,
                                                      const std::string& accessRw, const std::vector<uint64_t>& data)
{
    if (!beginBreakpointHit(bptId, time, pc, pcSpaceId))
        return;
    // The event is open only between the successful begin above and emitEvent, so the access
    // fields have to be written here.
    emitter->writeField(kAccessAddrField, accessAddr);
    emitter->writeField(kAccessSizeField, accessSize);
    emitter->writeField(kAccessRwField, accessRw);
    emitter->writeField(kAccessDataField, data);
    emitter->emitEvent();
}

void NerioInstanceBreakpoint::notifyBreakpointHitRegister(uint64_t bptId, uint64_t time, uint64_t pc,
                                                          uint64_t pcSpaceId, const std::string& accessRw,
                                                          const std::vector<uint64_t>& data)
{
    if (!beginBreakpointHit(bptId, time, pc, pcSpaceId))
        return;
    // beginBreakpointHit has just set hitRscId for this hit. Unlike a data hit, a register hit
    // carries no access address or size.
    emitter->writeField(kResourceIdField, hitRscId);
    emitter->writeField(kAccessRwField, accessRw);
    emitter->writeField(kAccessDataField, data);
    emitter->emitEvent();
}

// An installed delegate decides alone: dontStop is not looked at for it, its result code is
// dropped, and value is used nowhere else. Without one, simulation time is stopped unless the
// breakpoint has dontStop set; a null breakpoint stops it too.
void NerioInstanceBreakpoint::stopAfterHit(BreakpointInfo*& breakpoint, uint64_t value)
{
    if (!stopBreakpoint.isDefault()) {
        stopBreakpoint(breakpoint, *this, value);
        return;
    }
    if (breakpoint != nullptr && breakpoint->dontStop)
        return;
    // Instance 1 owns simulation time.
    instance->currentCallAdapter().simulationTime_stop(1);
}

// bptId indexes the table unchecked, so it must belong to a set breakpoint; callers look it up
// beforehand. The delegate gets the entry still filled in, and only its E_ok releases the action
// and the id.
NerioErrorCode NerioInstanceBreakpoint::deleteBreakpoint(uint64_t bptId)
{
    const NerioErrorCode code = deleteBreakpointDelegate(table[bptId]);
    if (code != E_ok)
        return code;
    // Otherwise a later breakpoint given the same id would inherit the old action.
    actions.erase(bptId);
    freeId(bptId);
    return E_ok;
}

// Takes the id freed last, or else adds a slot at the end, which keeps each id equal to its index.
// With three slots and only id 1 free, the next ids are 1 and then 3. Filling the slot is up to
// the caller.
uint64_t NerioInstanceBreakpoint::allocateId()
{
    if (!freeIds.empty()) {
        const uint64_t id = freeIds.back();
        freeIds.pop_back();
        return id;
    }
    table.emplace_back();
    return table.size() - 1;
}

// Only the marker changes; the slot stays in the table so that other ids keep their index. Freeing
// an id twice would let allocateId hand it to two breakpoints.
void NerioInstanceBreakpoint::freeId(uint64_t bptId)
{
    table[bptId].bptId = 0xFFFFFFFFFFFFFFFFull;
    freeIds.push_back(bptId);
}

// This is the whole answer to the request, so callers return without sending another.
void NerioInstanceBreakpoint::sendError(NerioReceivedRequest& request, NerioErrorCode code,
                                        const std::string& message, const std::string& dataJson)
{
    instance->sendResponse(request, request.setError(code, message, dataJson));
}

// False means that an error response has already gone out. Nothing is stored in the table or in
// actions here, so neither a refusal nor an exception needs undoing.
bool NerioInstanceBreakpoint::readBreakpoint(NerioReceivedRequest& request, BreakpointInfo& b,
                                             BreakpointAction& action)
{
    b.type = request.getStringArg(kTypeKey);
    // The owner is the calling instance, not an argument. registryChanged later finds the
    // breakpoints of a removed instance by it.
    b.instId = request.getCallerInstId();
    if (b.type == "code" || b.type == "data") {
        b.address = request.getU64Arg(kAddressKey);
        b.spaceId = request.getU64Arg(kSpaceIdKey);
        b.size = request.getOptionalU64Arg(kSizeKey, 0);
    } else if (b.type == "register") {
        b.rscId = request.getU64Arg(kRscIdKey);
    } else if (b.type == "opcode") {
        Members opcode;
        request.getArg(kOpcodeInfoKey, opcode);
        b.opcodeInfo = readOpcodeInfo(opcode);
    } else {
        sendError(request, E_unsupported_breakpoint_type, "Breakpoint type must be one of: code, data, register or opcode");
        return false;
    }
    // Only these two types have an rwMode. An absent one is stored as empty, which passes the
    // check.
    if (b.type == "data" || b.type == "register") {
        b.rwMode = request.getOptionalStringArg(kRwModeKey, "");
        if (b.rwMode != "r" && b.rwMode != "w" && b.rwMode != "rw" && !b.rwMode.empty()) {
            sendError(request, E_invalid_rwMode, "The rwMode must be one of: r, w, rw or \"\"");
            return false;
        }
    }
    b.dontStop = request.getOptionalBoolArg(kDontStopKey, false);
    b.noCallback = request.getOptionalBoolArg(kNoCallbackKey, false);
    Members actionObject;
    if (request.getOptionalArg(kActionKey, actionObject)) {
        action = readAction(actionObject);
        // An empty text is refused as well, so breakpoint_set can take an empty action to mean
        // that none was given.
        if (action.action.compare(0, 12, "eventStream_") != 0) {
            sendError(request, E_unsupported_argument_combination, "The action must be eventStream_*");
            return false;
        }
    }
    request.getOptionalArg(kConditionsKey, b.conditions);
    if (!checkConditions(request, b))
        return false;
    Members interception;
    if (request.getOptionalArg(kInterceptionKey, interception))
        b.interceptionParams = readInterceptionParams(interception);
    return checkInterception(request, b.interceptionParams);
}

// Each condition must have a name known from addCondition, a value of the declared type and a
// fitting breakpoint type. The first miss is answered and ends the check; a breakpoint without
// conditions passes.
bool NerioInstanceBreakpoint::checkConditions(NerioReceivedRequest& request, const BreakpointInfo& b)
{
    for (const auto& entry : b.conditions) {
        const BreakpointConditionInfo* condition = nullptr;
        for (const BreakpointConditionInfo& c : conditions) {
            if (c.name == entry.first) {
                condition = &c;
                break;
            }
        }
        if (condition == nullptr) {
            sendError(request, E_invalid_breakpoint_condition, "Invalid breakpoint condition",
                      jsonObject({{"name", entry.first}}));
            return false;
        }
        if (!valueHasType(entry.second, condition->type)) {
            sendError(request, E_invalid_breakpoint_condition, "Breakpoint condition has invalid type",
                      jsonObject({{"name", entry.first}, {"expectedType", condition->type}}));
            return false;
        }
        if (!condition->bptTypes.empty() && !contains(condition->bptTypes, b.type)) {
            sendError(request, E_invalid_breakpoint_condition,
                      "Breakpoint condition is not valid for this breakpoint type",
                      jsonObject({{"name", entry.first}, {"bptType", b.type}}));
            return false;
        }
    }
    return true;
}

bool NerioInstanceBreakpoint::checkInterception(NerioReceivedRequest& request, const InterceptionParams& params)
{
    if (!params.interception)
        return true;
    if (params.callback == 0) {
        sendError(request, E_error_setting_breakpoint, "Intercept callback is nullptr when interception is enabled");
        return false;
    }
    // The callback is an address carried as a number, so it has a meaning only inside this
    // process. A caller without a pid property is taken to be in it.
    const uint64_t ownPid = static_cast<uint64_t>(getpid());
    const InstanceInfo& caller = instance->getInstanceInfo(request.getCallerInstId());
    auto pid = caller.properties.find("pid");
    if ((pid == caller.properties.end() ? ownPid : pid->second.getAsU64(0)) != ownPid) {
        sendError(request, E_error_setting_breakpoint, "Intercept feature is not supported for out-of-process request");
        return false;
    }
    return true;
}

void NerioInstanceBreakpoint::breakpoint_set(NerioReceivedRequest& request)
{
    BreakpointInfo breakpoint;
    BreakpointAction action;
    if (!readBreakpoint(request, breakpoint, action))
        return;
    // The limit is on slots, not on set breakpoints: a full table still takes a new one while a
    // freed id is waiting.
    if (freeIds.empty() && table.size() >= kMaxBreakpoints) {
        sendError(request, E_error_setting_breakpoint, "Too many breakpoints");
        return;
    }
    const uint64_t id = allocateId();
    breakpoint.bptId = id;
    // Stored ahead of the delegate call, so the entry can already be found under its id while the
    // delegate runs.
    table[id] = breakpoint;
    const NerioErrorCode code = setBreakpoint(breakpoint);
    if (code != E_ok) {
        freeId(id);
        sendError(request, code, "Fail to set the breakpoint");
        return;
    }
    // Stored again to keep any change the delegate made to its argument.
    table[id] = breakpoint;
    // Recorded only after the delegate agreed, so a failed set leaves no action behind for the
    // freed id.
    if (!action.action.empty())
        actions[id] = action;
    // The subscription waits until there is a breakpoint that a removed instance could leave
    // behind.
    if (!registrySubscribed)
        subscribeRegistryChanges();
    NerioU64JsonWriter& out = request.beginResult();
    out.writeU64(id);
    instance->sendResponse(request, request.endResponse());
}

void NerioInstanceBreakpoint::breakpoint_delete(NerioReceivedRequest& request)
{
    const uint64_t id = request.getU64Arg(kBptIdKey);
    // This lookup also guards the unchecked table index in deleteBreakpoint.
    if (getBreakpointInfo(id) == nullptr) {
        sendError(request, E_unknown_breakpoint_id, "Unknown breakpoint id");
        return;
    }
    const NerioErrorCode code = deleteBreakpoint(id);
    if (code != E_ok) {
        sendError(request, code, "Failed to delete the breakpoint");
        return;
    }
    instance->sendResponse(request, request.finishEmptyResult());
}

void NerioInstanceBreakpoint::breakpoint_getList(NerioReceivedRequest& request)
{
    uint64_t id = 0;
    // Without a bptId all set breakpoints are listed. A known one still gives an array, of one
    // element, and an unknown one gives an error instead of an empty list. That check comes before
    // beginResult, so no started result precedes the error.
    const bool one = request.getOptionalArg(kBptIdKey, id);
    if (one && getBreakpointInfo(id) == nullptr) {
        sendError(request, E_unknown_breakpoint_id, "Unknown breakpoint id");
        return;
    }
    NerioU64JsonWriter& out = request.beginResult();
    NerioU64JsonWriter::Container list = out.beginContainer();
    for (const BreakpointInfo& b : table) {
        if (b.bptId == 0xFFFFFFFFFFFFFFFFull || (one && b.bptId != id))
            continue;
        writeBreakpoint(out, b);
        // The element is written through out and not through list, so the container has to be told
        // of each one.
        list.incrementCount();
    }
    list.endArray();
    instance->sendResponse(request, request.endResponse());
}

void NerioInstanceBreakpoint::breakpoint_getAdditionalConditions(NerioReceivedRequest& request)
{
    const std::string type = request.getOptionalStringArg(kTypeKey, "");
    // An absent or empty type means no filter, and all conditions are listed.
    if (!type.empty() && !knownType(type)) {
        sendError(request, E_unsupported_breakpoint_type, "Cannot get conditions for unrecognised breakpoint type.");
        return;
    }
    NerioU64JsonWriter& out = request.beginResult();
    NerioU64JsonWriter::Container list = out.beginContainer();
    for (const BreakpointConditionInfo& c : conditions) {
        if (!type.empty() && !contains(c.bptTypes, type))
            continue;
        writeCondition(out, c);
        list.incrementCount();
    }
    // The same kind of container ends as an array here and as an object in writeCondition; the
    // closing call decides.
    list.endArray();
    instance->sendResponse(request, request.endResponse());
}

} // namespace r0main
} // namespace nerio
