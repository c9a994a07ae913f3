// Register read and update event sources of the add-on set: collected while
// a component describes its registers, checked, typed and published by
// finalization; register breakpoints routed to their emitters.
#include "nerio/instance/nerio_instance_add_ons.h"

#include "nerio/addons/nerio_instance_breakpoint.h"
#include "nerio/addons/nerio_instance_resource.h"
#include "nerio/addons/nerio_register_event_emitter.h"
#include "nerio/events/nerio_instance_event.h"
#include "nerio/addons/register_event_source.h"
#include "nerio/records/breakpoint_info.h"
#include "nerio/support/nerio_internal_error.h"

namespace nerio {
namespace r0main {

namespace {

// Field positions in every register event source.
constexpr size_t kRegisterField = 0;
constexpr size_t kValueField = 2;
constexpr size_t kNewValueField = 3;

const char* const kWideValueType = "uint[]";

std::string registerEventValueType(const std::string& type)
{
    if (type.empty() || type == "numeric" || type == "noValue")
        return "uint";
    if (type == "numericSigned")
        return "int";
    if (type == "numericFp")
        return "float";
    if (type == "string")
        return "string";
    throw NerioInternalError("Invalid resource type");
}

uint64_t registerEventValueSize(uint64_t bitWidth)
{
    if (bitWidth == 0)
        return 0;
    if (bitWidth <= 8)
        return 1;
    if (bitWidth <= 16)
        return 2;
    if (bitWidth <= 32)
        return 4;
    return 8;
}

} // namespace

RegisterEventSource& NerioInstanceAddOns::getRegisterEvent(RegisterEventList& list, const std::string& name,
                                                           bool isRead)
{
    for (const std::unique_ptr<RegisterEventSource>& source : list) {
        if (source->entry.info.name == name)
            return *source;
    }
    list.emplace_back(new RegisterEventSource());
    RegisterEventSource& source = *list.back();
    source.entry.info.name = name;
    source.entry.info.addField("REGISTER", "uint", 8, "The Nerio rscId of the register accessed.");
    if (isRead) {
        source.entry.info.addField("DEBUG", "bool", 1, "True if the read originated from a debug access.");
        source.entry.info.addField("VALUE", "", 0, "The value that was read.");
    } else {
        source.entry.info.addField("DEBUG", "bool", 1, "True if the update originated from a debug access.");
        source.entry.info.addField("OLD_VALUE", "", 0,
                                   "The value that would have been read before the access was made.");
        source.entry.info.addField("NEW_VALUE", "", 0, "The value that would be read after the access was made.");
    }
    return source;
}

RegisterEventSource& NerioInstanceAddOns::getRegisterReadEvent(const std::string& name)
{
    return getRegisterEvent(readEvents, name, true);
}

RegisterEventSource& NerioInstanceAddOns::getRegisterUpdateEvent(const std::string& name)
{
    return getRegisterEvent(updateEvents, name, false);
}

RegisterEventSource& NerioInstanceAddOns::beginRegisterReadEvent(const std::string& name,
                                                                 const std::string& description)
{
    RegisterEventSource& source = getRegisterReadEvent(name);
    if (!description.empty())
        source.entry.info.description = description;
    currentReadEvent = &source;
    return source;
}

RegisterEventSource& NerioInstanceAddOns::beginRegisterUpdateEvent(const std::string& name,
                                                                   const std::string& description)
{
    RegisterEventSource& source = getRegisterUpdateEvent(name);
    if (!description.empty())
        source.entry.info.description = description;
    currentUpdateEvent = &source;
    return source;
}

void NerioInstanceAddOns::attachEmitter(RegisterEventSource& source, NerioRegisterEventEmitter& emitter)
{
    source.emitter = &emitter;
    source.entry.creator = emitter.getCreator();
    emitter.setInstance(&instance);
    emitter.setBreakpointAddOn(&getBreakpoint());
}

RegisterEventSource& NerioInstanceAddOns::beginRegisterReadEvent(const std::string& name,
                                                                 NerioRegisterEventEmitter& emitter)
{
    RegisterEventSource& source = getRegisterReadEvent(name);
    attachEmitter(source, emitter);
    currentReadEvent = &source;
    return source;
}

RegisterEventSource& NerioInstanceAddOns::beginRegisterUpdateEvent(const std::string& name,
                                                                   NerioRegisterEventEmitter& emitter)
{
    RegisterEventSource& source = getRegisterUpdateEvent(name);
    attachEmitter(source, emitter);
    currentUpdateEvent = &source;
    return source;
}

void NerioInstanceAddOns::endRegisterReadEvent() { currentReadEvent = nullptr; }

void NerioInstanceAddOns::endRegisterUpdateEvent() { currentUpdateEvent = nullptr; }

void NerioInstanceAddOns::finalizeRegisterEvent(RegisterEventSource* source, bool isRead)
{
    if (source == nullptr)
        throw NerioInternalError("No register event to finalize.");
    if (source->registerIds.empty())
        return;
    std::vector<EventSourceFieldInfo>& fields = source->entry.info.fields;
    for (uint64_t rscId : source->registerIds) {
        const ResourceEntry* entry = getResource().getResourceInfo(rscId);
        if (entry == nullptr)
            throw NerioInternalError("Register event is associated with invalid resource");
        const ResourceInfo& resource = entry->info;
        fields[kRegisterField].addEnumElement(resource.rscId, resource.name, resource.description);

        EventSourceFieldInfo& value = fields[kValueField];
        // An update source mirrors its value field in NEW_VALUE.
        auto mirror = [&]() {
            if (!isRead) {
                fields[kNewValueField].type = value.type;
                fields[kNewValueField].size = value.size;
            }
        };
        std::string type = registerEventValueType(resource.type);
        uint64_t size = registerEventValueSize(resource.bitWidth);
        if (resource.bitWidth > 64) {
            type = kWideValueType;
            size = 0;
            value.type.clear();
            value.size = 0;
            mirror();
        }
        if (value.type.empty()) {
            value.type = type;
            mirror();
        } else if (value.type != type && !(value.type == kWideValueType && (type == "uint" || type == "int"))) {
            throw NerioInternalError("Register event has mismatched resource types");
        }
        if (value.size < size && value.type != kWideValueType) {
            value.size = size;
            mirror();
        }
        if (source->emitter != nullptr) {
            EmitterPair& emitters = registerEventEmitters[rscId];
            (isRead ? emitters.first : emitters.second) = source->emitter;
        }
    }
    const uint64_t evSrcId = getEvent().addEventSourceInfo(source->entry);
    if (source->emitter != nullptr)
        source->emitter->setEventSourceId(evSrcId);
}

void NerioInstanceAddOns::finalizeRegisterEvents(RegisterEventList& list, RegisterEventSource*& current, bool isRead)
{
    size_t done = 0;
    try {
        for (; done < list.size(); ++done)
            finalizeRegisterEvent(list[done].get(), isRead);
    } catch (...) {
        // The published sources leave the list; the failing one and those
        // after it stay with the set.
        for (size_t i = 0; i < done; ++i) {
            if (list[i].get() == current)
                current = nullptr;
        }
        list.erase(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(done));
        throw;
    }
    list.clear();
    current = nullptr;
}

void NerioInstanceAddOns::finalizeRegisterReadEvents() { finalizeRegisterEvents(readEvents, currentReadEvent, true); }

void NerioInstanceAddOns::finalizeRegisterUpdateEvents()
{
    finalizeRegisterEvents(updateEvents, currentUpdateEvent, false);
}

NerioErrorCode NerioInstanceAddOns::handleBreakpointSet(BreakpointInfo& breakpoint)
{
    auto found = registerEventEmitters.find(breakpoint.rscId);
    if (breakpoint.type != "register" || found == registerEventEmitters.end())
        return breakpointSetDelegate(breakpoint);
    NerioRegisterEventEmitter* read = found->second.first;
    NerioRegisterEventEmitter* update = found->second.second;
    if (breakpoint.rwMode == "r")
        update = nullptr;
    else if (breakpoint.rwMode == "w")
        read = nullptr;
    else if (!breakpoint.rwMode.empty() && breakpoint.rwMode != "rw")
        return E_invalid_rwMode;
    if (read == nullptr && update == nullptr)
        return E_error_setting_breakpoint;
    breakpoint.rwMode = read != nullptr && update != nullptr ? "rw" : read != nullptr ? "r" : "w";
    if (read != nullptr)
        read->addRegisterBreakpoint(breakpoint);
    if (update != nullptr)
        update->addRegisterBreakpoint(breakpoint);
    return E_ok;
}

NerioErrorCode NerioInstanceAddOns::handleBreakpointDelete(const BreakpointInfo& breakpoint)
{
    auto found = registerEventEmitters.find(breakpoint.rscId);
    if (breakpoint.type != "register" || found == registerEventEmitters.end())
        return breakpointDeleteDelegate(breakpoint);
    NerioRegisterEventEmitter* read = found->second.first;
    NerioRegisterEventEmitter* update = found->second.second;
    if (breakpoint.rwMode == "r")
        update = nullptr;
    else if (breakpoint.rwMode == "w")
        read = nullptr;
    else if (!breakpoint.rwMode.empty() && breakpoint.rwMode != "rw")
        return E_invalid_rwMode;
    if (read != nullptr)
        read->removeRegisterBreakpoint(breakpoint.bptId);
    if (update != nullptr)
        update->removeRegisterBreakpoint(breakpoint.bptId);
    return E_ok;
}

} // namespace r0main
} // namespace nerio
