#include "framework/behaviour_call.h"

#include <cstring>
#include <functional>

namespace ke {

bool BehaviourCall::operator<(const BehaviourCall& other) const
{
    if (object != other.object)
        return std::less<void*>()(object, other.object);
    // Function words have no order of their own; their stored bytes do.
    return std::memcmp(&function, &other.function, sizeof function) < 0;
}

} // namespace ke
