#include "framework/trace/event_counter.h"

#include "framework/trace/event_source_base.h"

namespace ke {

uint32_t EventCounter::getValue() const
{
    if (!followedSource)
        return count;
    return followedSource->getHitCount() + offset - startCount;
}

} // namespace ke
