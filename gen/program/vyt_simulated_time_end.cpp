#include "gen/program/vyt_simulated_time_end.h"

namespace vyt {

bool simulated_time_end::lies_past(uint64_t ticks)
{
    return ticks > sc_core::sc_max_time().value() - sc_core::sc_time_stamp().value();
}

void simulated_time_end::run_to_end()
{
    // Once armed, the notification stays due at the end.
    if (armed_)
        return;
    armed_ = true;
    end_.notify(sc_core::sc_max_time() - sc_core::sc_time_stamp());
}

} // namespace vyt
