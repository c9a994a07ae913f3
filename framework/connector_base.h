#pragma once
// The virtual base of every connector. A connector carries one behaviour: it
// keeps what is bound to it here (own bindings, forwarding entries, owned
// index interceptors, default bindings) and computes, through its directed
// or peer base, the active behaviour list that a call runs. The typed
// connector templates cache the call target derived from that list.

#include "framework/behaviour_call.h"
#include "framework/call_id.h"
#include "framework/call_set.h"
#include "framework/connectable.h"
#include "framework/index_interceptor.h"

#include <memory>
#include <vector>

namespace ke {

class ConnectorBase : public Connectable {
public:
    ConnectorBase();
    ~ConnectorBase() override;

    ConnectorBase* clone() const override = 0;

    // Appends a normal binding (then onCallAdded).
    void bindBehaviour(const BehaviourCall& call);
    // Appends a call-id binding (then onForwardingAdded).
    void addForwardingCall(const BehaviourCall& call);
    // Removes the first equal call-id binding, if any (onForwardingRemoved in
    // every case).
    void removeForwardingCall(const BehaviourCall& call);
    // Takes ownership of the record and appends its call to the normal
    // bindings (then onCallAdded).
    void addInterceptor(std::unique_ptr<IndexInterceptor> interceptor);
    // Removes and deletes the first owned record equal to `probe`; nothing
    // happens when there is none.
    void removeInterceptor(const IndexInterceptor& probe);
    // Appends a binding that a call runs only when nothing is active.
    void addDefaultBinding(const BehaviourCall& call);

    // True when a call would reach nothing: no active behaviour and no
    // default binding. Callers ask this first and use their own default.
    bool isUnbound()
    {
        // A non-null cached list is current: every change that could alter
        // it ends in activeBehavioursChanged, which clears it.
        const CallSet* active = cachedActive_;
        if (active == nullptr)
            active = cachedActive_ = getActiveBehaviourList();
        return (active == nullptr || active->empty()) && defaults_.empty();
    }

    // Notifications after the own bindings changed.
    virtual void onCallAdded(const BehaviourCall& call) = 0;
    virtual void onCallRemoved(const BehaviourCall& call) = 0;
    virtual void onForwardingAdded(const BehaviourCall& call) = 0;
    virtual void onForwardingRemoved(const BehaviourCall& call) = 0;
    // The active list is out of date; typed connectors drop their call target.
    virtual void activeBehavioursChanged() = 0;
    // The current active behaviour list (directed: own bindings and what the
    // sources offer; peer: the bindings of the whole peer group).
    virtual const CallSet* getActiveBehaviourList() = 0;

    const CallSet& getOwnBindings() const { return own_; }
    const CallSet& getDefaultBindings() const { return defaults_; }
    const CallSet* getCachedActiveBehaviourList() const { return cachedActive_; }
    std::size_t getInterceptorCount() const { return interceptors_.size(); }
    // True while a loop over several bindings runs (a plain flag: a nested
    // loop on the same connector clears it when it ends).
    bool isInCall() const { return inCall_; }
    const CallId& getCurrentCallId() const { return currentCallId_; }
    const CallId& getNextCallId() const { return nextCallId_; }

protected:
    // The answer of a call that nothing implements: the message on standard
    // error and the dump on standard output.
    void reportUndefinedCall();

    const CallSet* cachedActive_ = nullptr;
    CallSet defaults_;
    bool inCall_ = false;
    CallId currentCallId_;
    CallId nextCallId_;

private:
    CallSet own_;
    std::vector<std::unique_ptr<IndexInterceptor>> interceptors_;
};

} // namespace ke
