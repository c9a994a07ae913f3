#include "nerio/addons/nerio_instance_breakpoint.h"

#include "nerio/events/event_source_entry.h"
#include "nerio/records/breakpoint_info.h"
#include "nerio/events/nerio_event_emitter.h"
#include "nerio/events/nerio_instance_event.h"
#include "nerio/instance/nerio_instance.h"
#include "nerio/support/nerio_internal_error.h"

namespace nerio {
namespace r0main {

namespace {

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

} // namespace

NerioInstanceBreakpoint::NerioInstanceBreakpoint(NerioInstance* instance) : log("")
{
    if (instance != nullptr)
        attachTo(instance);
}

NerioInstanceBreakpoint::~NerioInstanceBreakpoint() = default;

void NerioInstanceBreakpoint::attachTo(NerioInstance* value)
{
    instance = value;
    log.setName(instance->instanceName());
}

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

} // namespace r0main
} // namespace nerio
