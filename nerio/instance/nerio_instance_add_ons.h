// The add-on set of a Nerio instance: owns the optional add-ons (events,
// resources, breakpoints, memory, ...) that serve the instance's further
// functions. The event add-on is created with the set; the others are
// created by their creators on first use. All are destroyed with the set,
// in reverse order of the slots.
#pragma once

#include "nerio/addons/breakpoint_delegates.h"
#include "nerio/addons/resource_delegates.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace nerio {
namespace r0main {

class NerioInstance;
class NerioInstanceBreakpoint;
class NerioInstanceEvent;
class NerioInstanceResource;
class NerioRegisterEventEmitter;
class ParameterBuilder;
class RegisterBuilder;
struct RegisterEventSource;
struct ResourceEntry;

class NerioInstanceAddOns {
public:
    // Creates the event add-on at once and stores it in the instance.
    explicit NerioInstanceAddOns(NerioInstance& instance);
    ~NerioInstanceAddOns();
    NerioInstanceAddOns(const NerioInstanceAddOns&) = delete;
    NerioInstanceAddOns& operator=(const NerioInstanceAddOns&) = delete;

    NerioInstance& getInstance() const { return instance; }
    // The event add-on, created on the first request.
    NerioInstanceEvent& createEvent();
    NerioInstanceEvent& getEvent() { return createEvent(); }
    NerioInstanceResource& getResource();
    // Bound to the event add-on and to handleBreakpointSet and
    // handleBreakpointDelete when created.
    NerioInstanceBreakpoint& getBreakpoint();

    // Resources through the set: each gets the set's current read and write
    // delegates; registers join the current register event sources. The
    // builders' entries are valid until the next resource is added.
    void setResourceReadDelegate(const ResourceReadDelegate& delegate) { resourceReadDelegate = delegate; }
    void setResourceWriteDelegate(const ResourceWriteDelegate& delegate) { resourceWriteDelegate = delegate; }
    void beginResourceGroup(const std::string& name, const std::string& description, uint64_t firstSubRscId,
                            const std::string& cname);
    // addressOffset and canonicalRn: all ones for none.
    RegisterBuilder addRegister(const std::string& name, uint64_t bitWidth, const std::string& description,
                                uint64_t addressOffset, uint64_t canonicalRn);
    RegisterBuilder addNoValueRegister(const std::string& name, const std::string& description,
                                       const std::string& format);
    RegisterBuilder addStringRegister(const std::string& name, const std::string& description);
    ParameterBuilder addParameter(const std::string& name, uint64_t bitWidth, const std::string& description);
    ParameterBuilder addStringParameter(const std::string& name, const std::string& description);
    // An id that names no resource of this set changes nothing.
    void setTag(uint64_t rscId, const std::string& tagName);
    void setCanonicalMsnScheme(const std::string& scheme);
    void setCanonicalRnScheme(const std::string& scheme);

    // Register event sources, by name (reads and updates are separate name
    // spaces). A source collects the registers added while it is current
    // and is published by finalization only; a failed finalization raises
    // NerioInternalError and keeps the failing source and those after it.
    RegisterEventSource& getRegisterReadEvent(const std::string& name);
    RegisterEventSource& getRegisterUpdateEvent(const std::string& name);
    // An empty description keeps the source's description.
    RegisterEventSource& beginRegisterReadEvent(const std::string& name, const std::string& description);
    RegisterEventSource& beginRegisterUpdateEvent(const std::string& name, const std::string& description);
    // The emitter (owned by the component) makes the source's streams and
    // keeps its register breakpoints.
    RegisterEventSource& beginRegisterReadEvent(const std::string& name, NerioRegisterEventEmitter& emitter);
    RegisterEventSource& beginRegisterUpdateEvent(const std::string& name, NerioRegisterEventEmitter& emitter);
    void endRegisterReadEvent();
    void endRegisterUpdateEvent();
    void finalizeRegisterReadEvents();
    void finalizeRegisterUpdateEvents();

    // The breakpoint add-on's delegates: register breakpoints on registers
    // with emitters go to the emitters' lists, every other breakpoint to the
    // component's delegates below.
    NerioErrorCode handleBreakpointSet(BreakpointInfo& breakpoint);
    NerioErrorCode handleBreakpointDelete(const BreakpointInfo& breakpoint);
    void setBreakpointSetDelegate(const BreakpointSetDelegate& delegate) { breakpointSetDelegate = delegate; }
    void setBreakpointDeleteDelegate(const BreakpointDeleteDelegate& delegate) { breakpointDeleteDelegate = delegate; }

private:
    using RegisterEventList = std::vector<std::unique_ptr<RegisterEventSource>>;
    // Read emitter, update emitter.
    using EmitterPair = std::pair<NerioRegisterEventEmitter*, NerioRegisterEventEmitter*>;

    ResourceEntry& addResourceEntry(const std::string& type, const std::string& name, const std::string& description,
                                    uint64_t bitWidth);
    RegisterBuilder collectRegister(ResourceEntry& entry);
    RegisterEventSource& getRegisterEvent(RegisterEventList& list, const std::string& name, bool isRead);
    void attachEmitter(RegisterEventSource& source, NerioRegisterEventEmitter& emitter);
    void finalizeRegisterEvent(RegisterEventSource* source, bool isRead);
    void finalizeRegisterEvents(RegisterEventList& list, RegisterEventSource*& current, bool isRead);

    NerioInstance& instance;
    std::unique_ptr<NerioInstanceResource> resource;
    std::unique_ptr<NerioInstanceEvent> event;
    std::unique_ptr<NerioInstanceBreakpoint> breakpoint;

    ResourceReadDelegate resourceReadDelegate;
    ResourceWriteDelegate resourceWriteDelegate;
    // Sources not yet finalized, in creation order; released with the set.
    RegisterEventList readEvents;
    RegisterEventList updateEvents;
    RegisterEventSource* currentReadEvent = nullptr;
    RegisterEventSource* currentUpdateEvent = nullptr;
    std::map<uint64_t, EmitterPair> registerEventEmitters;
    BreakpointSetDelegate breakpointSetDelegate;
    BreakpointDeleteDelegate breakpointDeleteDelegate;
};

} // namespace r0main
} // namespace nerio
