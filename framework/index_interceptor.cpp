/*
 * Gives interceptor records a strict order, using std::less because plain < between pointers to
 * unrelated objects has no specified result.
 */
#include "framework/index_interceptor.h"

#include <cstdint>
#include <cstring>
#include <functional>

namespace ke {

bool IndexInterceptor::operator<(const IndexInterceptor& other) const
{
    if (object_ != other.object_)
        return std::less<void*>()(object_, other.object_);
    const int bytes = std::memcmp(&trampoline_, &other.trampoline_, sizeof trampoline_);
    if (bytes != 0)
        return bytes < 0;
    // Compared as unsigned, so index -1 sorts after 0, 1 and 2.
    return static_cast<uint32_t>(index_) < static_cast<uint32_t>(other.index_);
}

} // namespace ke
