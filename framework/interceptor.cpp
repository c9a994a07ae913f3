/*
 * Defines the interceptor types' destructors and the atomic reference count by which a call list
 * deletes itself.
 */
#include "framework/interceptor.h"

namespace ke {

Interceptor::EdgeLabel::~EdgeLabel() = default;

Interceptor::CallList::CallList() : references_(1), valid_(true) {}

Interceptor::CallList::~CallList() = default;

void Interceptor::CallList::addReference()
{
    references_.fetch_add(1, std::memory_order_relaxed);
}

void Interceptor::CallList::release()
{
    // Acquire-release lets the deleting thread see what the other holders did to the list before
    // they let go.
    if (references_.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

Interceptor::~Interceptor() = default;

} // namespace ke
