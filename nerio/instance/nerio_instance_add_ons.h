// The add-on set of a Nerio instance: owns the optional add-ons that serve
// the instance's further functions (resources, events, breakpoints,
// memory, ...), creates each the first time it is asked for and wires the
// ones that depend on others. The event add-on is created with the set
// and handed to the instance. The set also holds the default delegates and
// the register-event bookkeeping that the resource and breakpoint add-ons
// share. Add-ons are destroyed with the set in reverse slot order, so
// those that hold the event add-on go before it.
//
// No lock: the set is used on the thread that uses the instance.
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
class NerioInstanceCheckpoint;
class NerioInstanceDebuggableState;
class NerioInstanceDisassembler;
class NerioInstanceEvent;
class NerioInstanceImage;
class NerioInstanceImage_Callback;
class NerioInstanceMemory;
class NerioInstancePerInstanceExecution;
class NerioInstanceResource;
class NerioInstanceSemihosting;
class NerioInstanceStep;
class NerioInstanceTable;
class NerioRegisterEventEmitter;
class ParameterBuilder;
class RegisterBuilder;
struct RegisterEventSource;
struct ResourceEntry;

class NerioInstanceAddOns {
public:
    // The slots in declaration order.
    enum class Slot {
        Resource,
        Event,
        Breakpoint,
        Memory,
        Image,
        ImageCallback,
        Step,
        PerInstanceExecution,
        Table,
        Disassembler,
        DebuggableState,
        Semihosting,
        Checkpoint,
    };

    // One slot: empty until its getter first asks for the add-on, which
    // the slot's creator then makes.
    template <typename T>
    class LazyAddOn {
    public:
        using Creator = T* (NerioInstanceAddOns::*)();

        LazyAddOn(NerioInstanceAddOns& set, Creator creator) : set(set), creator(creator) {}
        T& get()
        {
            if (!addOn)
                addOn.reset((set.*creator)());
            return *addOn;
        }
        T* peek() const { return addOn.get(); }
        void store(T* created) { addOn.reset(created); }
        void destroy() { addOn.reset(); }

    private:
        NerioInstanceAddOns& set;
        Creator creator;
        std::unique_ptr<T> addOn;
    };

    // Creates the event add-on at once and hands it to the instance.
    explicit NerioInstanceAddOns(NerioInstance& instance);
    virtual ~NerioInstanceAddOns();
    NerioInstanceAddOns(const NerioInstanceAddOns&) = delete;
    NerioInstanceAddOns& operator=(const NerioInstanceAddOns&) = delete;

    NerioInstance& getInstance() const { return instance; }

    // The getters create the add-on on first use.
    NerioInstanceResource& getResource();
    NerioInstanceEvent& getEvent();
    NerioInstanceBreakpoint& getBreakpoint();
    NerioInstanceMemory& getMemory();
    NerioInstanceImage& getImage();
    NerioInstanceImage_Callback& getImageCallback();
    NerioInstanceStep& getStep();
    NerioInstancePerInstanceExecution& getPerInstanceExecution();
    NerioInstanceTable& getTable();
    NerioInstanceDisassembler& getDisassembler();
    NerioInstanceDebuggableState& getDebuggableState();
    NerioInstanceSemihosting& getSemihosting();
    NerioInstanceCheckpoint& getCheckpoint();
    // Whether the slot holds its add-on (without creating it).
    bool isCreated(Slot slot) const;

    // The creators: each makes a new add-on for the instance (the caller
    // stores it). The breakpoint add-on is bound to the event add-on and
    // to the set's breakpoint handlers; the semihosting add-on gets the
    // event add-on. Both create the event add-on first when it is absent.
    virtual NerioInstanceResource* createResource();
    virtual NerioInstanceEvent* createEvent();
    virtual NerioInstanceBreakpoint* createBreakpoint();
    virtual NerioInstanceMemory* createMemory();
    virtual NerioInstanceImage* createImage();
    virtual NerioInstanceImage_Callback* createImageCallback();
    virtual NerioInstanceStep* createStep();
    virtual NerioInstancePerInstanceExecution* createPerInstanceExecution();
    virtual NerioInstanceTable* createTable();
    virtual NerioInstanceDisassembler* createDisassembler();
    virtual NerioInstanceDebuggableState* createDebuggableState();
    virtual NerioInstanceSemihosting* createSemihosting();
    virtual NerioInstanceCheckpoint* createCheckpoint();

    // Resources through the set: each gets resourceReadDelegate and
    // resourceWriteDelegate as they are at that moment; registers join the
    // current register event sources. A builder's entry is valid until the
    // next resource is added.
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
    // with emitters go to the emitters' lists, every other breakpoint to
    // breakpointSetDelegate and breakpointDeleteDelegate.
    NerioErrorCode handleBreakpointSet(BreakpointInfo& breakpoint);
    NerioErrorCode handleBreakpointDelete(const BreakpointInfo& breakpoint);

private:
    NerioInstance& instance;
    LazyAddOn<NerioInstanceResource> resource;
    LazyAddOn<NerioInstanceEvent> event;
    LazyAddOn<NerioInstanceBreakpoint> breakpoint;
    LazyAddOn<NerioInstanceMemory> memory;
    LazyAddOn<NerioInstanceImage> image;
    LazyAddOn<NerioInstanceImage_Callback> imageCallback;
    LazyAddOn<NerioInstanceStep> step;
    LazyAddOn<NerioInstancePerInstanceExecution> perInstanceExecution;
    LazyAddOn<NerioInstanceTable> table;
    LazyAddOn<NerioInstanceDisassembler> disassembler;
    LazyAddOn<NerioInstanceDebuggableState> debuggableState;
    LazyAddOn<NerioInstanceSemihosting> semihosting;
    LazyAddOn<NerioInstanceCheckpoint> checkpoint;

public:
    // Given to every register and parameter added through the set; the
    // defaults answer E_not_implemented.
    ResourceReadDelegate resourceReadDelegate;
    ResourceWriteDelegate resourceWriteDelegate;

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

    // Register-event bookkeeping: sources not yet finalized, in creation
    // order, owned by the set until then (and released with it).
    RegisterEventList readEvents;
    RegisterEventList updateEvents;
    RegisterEventSource* currentReadEvent = nullptr;
    RegisterEventSource* currentUpdateEvent = nullptr;
    std::map<uint64_t, EmitterPair> registerEventEmitters;

public:
    // The fallbacks of the breakpoint handlers; the defaults answer
    // E_not_implemented.
    BreakpointSetDelegate breakpointSetDelegate;
    BreakpointDeleteDelegate breakpointDeleteDelegate;
};

} // namespace r0main
} // namespace nerio
