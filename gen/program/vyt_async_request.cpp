/*
 * Wakes a SystemC event on request from any host thread, and passes a stop acknowledgement on to
 * the scheduler mapping.
 */
#include "gen/program/vyt_async_request.h"

#include "gen/program/vyt_scheduler_mapping.h"
#include "gen/program/vyt_simulation_thread.h"

namespace vyt {

async_request::async_request(const char* name, scheduler_mapping* mapping)
    : sc_core::sc_prim_channel(name), mapping_(mapping)
{
}

void async_request::request()
{
    // The exchange lets just one caller through until clear(); later requests join the pending
    // one.
    if (pending_.exchange(true))
        return;
    if (simulation_thread::is_current())
        event_.notify(sc_core::SC_ZERO_TIME);
    else
        async_request_update();
}

void async_request::clear()
{
    pending_ = false;
    event_.cancel();
}

void async_request::update()
{
    // A clear() may have run since the request, so pending_ is read again here.
    if (pending_)
        event_.notify(sc_core::SC_ZERO_TIME);
    else
        event_.cancel();
}

void clear_stop_request_proxy_class::clearStopRequest()
{
    mapping_->clear_stop_request();
}

} // namespace vyt
