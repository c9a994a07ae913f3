// The breakpoint add-on of an instance. Every breakpoint a client sets or
// deletes goes to the component through the set and delete delegates; hits
// are published as NERIO_BREAKPOINT_HIT events once the add-on is bound to
// the instance's event add-on.
#pragma once

#include "nerio/addons/breakpoint_delegates.h"
#include "nerio/codec/nerio_log.h"

#include <memory>

namespace nerio {
namespace r0main {

class NerioEventEmitter;
class NerioInstance;
class NerioInstanceEvent;

class NerioInstanceBreakpoint {
public:
    using SetDelegate = BreakpointSetDelegate;
    using DeleteDelegate = BreakpointDeleteDelegate;

    // Attaches to a non-null instance.
    explicit NerioInstanceBreakpoint(NerioInstance* instance);
    virtual ~NerioInstanceBreakpoint();
    NerioInstanceBreakpoint(const NerioInstanceBreakpoint&) = delete;
    NerioInstanceBreakpoint& operator=(const NerioInstanceBreakpoint&) = delete;

    void attachTo(NerioInstance* instance);
    // Declares the event source NERIO_BREAKPOINT_HIT in the event add-on,
    // its streams fed by this add-on's emitter. Raises NerioInternalError
    // when the add-on is bound already.
    void setEventHandler(NerioInstanceEvent* events);

    void setDelegate1(const SetDelegate& delegate) { setBreakpoint = delegate; }
    void setDelegate2(const DeleteDelegate& delegate) { deleteBreakpoint = delegate; }
    const SetDelegate& getDelegate1() const { return setBreakpoint; }
    const DeleteDelegate& getDelegate2() const { return deleteBreakpoint; }

    NerioInstance* getInstance() const { return instance; }
    // Null until setEventHandler.
    NerioEventEmitter* getEmitter() const { return emitter.get(); }
    NerioInstanceEvent* getEventHandler() const { return eventHandler; }

private:
    NerioInstance* instance = nullptr;
    std::unique_ptr<NerioEventEmitter> emitter;
    NerioInstanceEvent* eventHandler = nullptr;
    SetDelegate setBreakpoint;
    DeleteDelegate deleteBreakpoint;
    NerioLog log;
};

} // namespace r0main
} // namespace nerio
