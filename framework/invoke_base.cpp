/*
 * Caches the call list that an interceptor supplies and turns the interceptor's connect answers
 * into a decision and a result. The cached list counts as one owned reference, given back when the
 * list goes stale, the interceptor changes or the object is destroyed.
 */
#include "framework/invoke_base.h"

namespace ke {

InvokeBase::~InvokeBase()
{
    dropCallList();
}

void InvokeBase::setInterceptor(Interceptor* interceptor)
{
    if (interceptor == interceptor_)
        return;
    // The cached list came from the old interceptor, so it must not outlast the change; setting
    // the same interceptor again keeps it.
    dropCallList();
    interceptor_ = interceptor;
}

Interceptor::CallList* InvokeBase::currentCallList()
{
    if (callList_ != nullptr && callList_->isValid())
        return callList_;
    dropCallList();
    // getCallList hands over a new reference, so none is added here; a null answer is asked for
    // again on the next call.
    if (interceptor_ != nullptr)
        callList_ = interceptor_->getCallList(*this);
    return callList_;
}

bool InvokeBase::interceptConnect(Connectable& other, const std::shared_ptr<Interceptor::EdgeLabel>& label,
                                  bool& connected)
{
    if (interceptor_ == nullptr)
        return false;
    switch (interceptor_->onConnect(*owner_, other, label)) {
    case Interceptor::ConnectDone:
        connected = true;
        return true;
    case Interceptor::ConnectRefuse:
    case Interceptor::ConnectRefuseAll:
        connected = false;
        return true;
    case Interceptor::ConnectGoOn:
        break;
    }
    return false;
}

void InvokeBase::dropCallList()
{
    if (callList_ != nullptr) {
        callList_->release();
        callList_ = nullptr;
    }
}

} // namespace ke
