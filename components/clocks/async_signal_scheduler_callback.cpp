/*
 * Forwards the scheduler's run to the handler on the owner's callback port.
 */
#include "components/clocks/async_signal_scheduler_callback.h"

#include "components/clocks/async_signal.h"

namespace ke {

void AsyncSignalSchedulerCallback::schedulerCallback()
{
    owner_.async_callback.signal();
}

} // namespace ke
