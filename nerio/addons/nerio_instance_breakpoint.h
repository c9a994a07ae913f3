// The breakpoint add-on of a Nerio instance. It asks its set-breakpoint
// delegate to set every breakpoint a client requests (a non-zero answer
// fails the request) and its delete-breakpoint delegate to delete one (a
// non-zero answer is the deletion's error and the breakpoint stays); both
// answer E_not_implemented until replaced. Its breakpoint-hit event source
// lives in the event add-on it is bound to.
#pragma once

#include "nerio/addons/nerio_delegate.h"

namespace nerio {
namespace r0main {

class NerioInstance;
class NerioInstanceEvent;
struct BreakpointInfo;

class NerioInstanceBreakpoint {
public:
    using SetDelegate = NerioDelegate<NerioErrorCode(BreakpointInfo&)>;
    using DeleteDelegate = NerioDelegate<NerioErrorCode(const BreakpointInfo&)>;

    explicit NerioInstanceBreakpoint(NerioInstance* instance) : instance(instance) {}
    virtual ~NerioInstanceBreakpoint() = default;
    NerioInstanceBreakpoint(const NerioInstanceBreakpoint&) = delete;
    NerioInstanceBreakpoint& operator=(const NerioInstanceBreakpoint&) = delete;

    NerioInstance* getInstance() const { return instance; }
    // Binds the add-on to the event add-on that holds its breakpoint-hit
    // event source.
    void setEventHandler(NerioInstanceEvent* events) { eventHandler = events; }
    NerioInstanceEvent* getEventHandler() const { return eventHandler; }
    void setDelegate1(const SetDelegate& delegate) { setBreakpoint = delegate; }
    void setDelegate2(const DeleteDelegate& delegate) { deleteBreakpoint = delegate; }
    const SetDelegate& getDelegate1() const { return setBreakpoint; }
    const DeleteDelegate& getDelegate2() const { return deleteBreakpoint; }

private:
    NerioInstance* instance;
    NerioInstanceEvent* eventHandler = nullptr;
    SetDelegate setBreakpoint;
    DeleteDelegate deleteBreakpoint;
};

} // namespace r0main
} // namespace nerio
