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

#include "nerio/addons/nerio_instance_breakpoint.h"
#include "nerio/addons/nerio_instance_resource.h"

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace nerio {
namespace r0main {

class NerioInstance;
class NerioInstanceCheckpoint;
class NerioInstanceDebuggableState;
class NerioInstanceDisassembler;
class NerioInstanceEvent;
class NerioInstanceImage;
class NerioInstanceImage_Callback;
class NerioInstanceMemory;
class NerioInstancePerInstanceExecution;
class NerioInstanceSemihosting;
class NerioInstanceStep;
class NerioInstanceTable;
class RegisterEventEmitter;
struct RegisterEventSource;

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

    // The breakpoint add-on's delegates. Without a register event emitter
    // for the breakpoint they fall back to breakpointSetDelegate and
    // breakpointDeleteDelegate.
    NerioErrorCode handleBreakpointSet(BreakpointInfo& breakpoint);
    NerioErrorCode handleBreakpointDelete(const BreakpointInfo& breakpoint);

    // Given to every register and parameter added through the set; the
    // defaults answer E_not_implemented.
    NerioInstanceResource::ReadDelegate resourceReadDelegate;
    NerioInstanceResource::WriteDelegate resourceWriteDelegate;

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
    // Register-event bookkeeping; the sources are owned until finalized.
    std::vector<std::unique_ptr<RegisterEventSource>> registerReadEvents;
    std::vector<std::unique_ptr<RegisterEventSource>> registerUpdateEvents;
    RegisterEventSource* currentRegisterReadEvent = nullptr;
    RegisterEventSource* currentRegisterUpdateEvent = nullptr;
    // By resource id: (read emitter, update emitter), either null.
    std::map<uint64_t, std::pair<RegisterEventEmitter*, RegisterEventEmitter*>> registerEventEmitters;

    // The fallbacks of the breakpoint handlers; the defaults answer
    // E_not_implemented.
    NerioInstanceBreakpoint::SetDelegate breakpointSetDelegate;
    NerioInstanceBreakpoint::DeleteDelegate breakpointDeleteDelegate;
};

} // namespace r0main
} // namespace nerio
