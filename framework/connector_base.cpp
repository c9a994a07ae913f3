#include "framework/connector_base.h"

#include <iostream>

namespace ke {

ConnectorBase::ConnectorBase()
{
    currentCallId_.origin = this;
    currentCallId_.sequence = 1;
    nextCallId_.origin = this;
    nextCallId_.sequence = 2;
}

ConnectorBase::~ConnectorBase() = default;

void ConnectorBase::bindBehaviour(const BehaviourCall& call)
{
    own_.normalCalls.push_back(call);
    onCallAdded(call);
}

void ConnectorBase::addForwardingCall(const BehaviourCall& call)
{
    own_.callIdCalls.push_back(call);
    onForwardingAdded(call);
}

void ConnectorBase::removeForwardingCall(const BehaviourCall& call)
{
    CallSet::removeFirst(own_.callIdCalls, call);
    onForwardingRemoved(call);
}

void ConnectorBase::addInterceptor(std::unique_ptr<IndexInterceptor> interceptor)
{
    BehaviourCall call = interceptor->getCall();
    interceptors_.push_back(std::move(interceptor));
    own_.normalCalls.push_back(call);
    onCallAdded(call);
}

void ConnectorBase::removeInterceptor(const IndexInterceptor& probe)
{
    for (auto it = interceptors_.begin(); it != interceptors_.end(); ++it) {
        if (!(**it == probe))
            continue;
        BehaviourCall call = (*it)->getCall();
        CallSet::removeFirst(own_.normalCalls, call);
        onCallRemoved(call);
        interceptors_.erase(it);
        return;
    }
}

void ConnectorBase::addDefaultBinding(const BehaviourCall& call)
{
    defaults_.normalCalls.push_back(call);
    const CallSet* active = getActiveBehaviourList();
    cachedActive_ = active;
    if (active == nullptr || active->empty())
        activeBehavioursChanged();
}

void ConnectorBase::reportUndefinedCall()
{
    std::cerr << "*** Call to undefined behaviour:\n";
    std::cerr.flush();
    dump();
}

} // namespace ke
