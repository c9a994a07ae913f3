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
    dropCallList();
    interceptor_ = interceptor;
}

Interceptor::CallList* InvokeBase::currentCallList()
{
    if (callList_ != nullptr && callList_->isValid())
        return callList_;
    dropCallList();
    if (interceptor_ != nullptr)
        callList_ = interceptor_->getCallList(*this);
    return callList_;
}

void InvokeBase::dropCallList()
{
    if (callList_ != nullptr) {
        callList_->release();
        callList_ = nullptr;
    }
}

} // namespace ke
