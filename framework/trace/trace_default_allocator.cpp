#include "framework/trace/trace_default_allocator.h"

#include <new>

namespace trace_source_details {

uint8_t* default_allocator::allocate(size_t size)
{
    return new (std::nothrow) uint8_t[size]();
}

void default_allocator::release(uint8_t* buffer)
{
    delete[] buffer;
}

} // namespace trace_source_details
