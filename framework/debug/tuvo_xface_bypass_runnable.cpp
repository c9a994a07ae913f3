#include "framework/debug/tuvo_xface_bypass_runnable.h"

#include "framework/debug/tuvo_base.h"

namespace ke {

void TUVOXfaceBypassRunnable::run()
{
    result = owner->XfaceBypassImpl(commandLength, command, responseLength, response);
}

} // namespace ke
