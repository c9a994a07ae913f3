// Trace bypass of one source: decided on its first events, then printing
// through the process-wide consumer or off.

#include "framework/trace/event_source_base.h"

#include "framework/trace/bypass_trace_consumer.h"
#include "framework/trace/trace_bypass_config.h"

namespace ke {

void EventSourceBase::resolveBypass()
{
    if (bypassState_ == BypassUndecided) {
        if (!traceBypassConfig::isEnabled()) {
            bypassState_ = BypassOff;
            return;
        }
        bypassConsumer_ = traceBypassConfig::getConsumer();
        bypassRecord_ = nullptr;
        bypassState_ = BypassUndescribed;
    }
    if (bypassState_ == BypassUndescribed) {
        // A source without name and fields is offered again on its next event.
        if (!name_.empty() || !fields_.empty())
            bypassConsumer_->addSource(this);
    }
}

void EventSourceBase::setBypassConsumer(BypassTraceConsumer* consumer, BypassSourceRecord* record, bool active)
{
    if (bypassConsumer_ && bypassConsumer_ != consumer && bypassRegistered_)
        bypassConsumer_->removeSource(this, bypassRecord_, active);
    bypassConsumer_ = consumer;
    bypassRecord_ = record;
    bypassRegistered_ = true;
    if (!consumer) {
        bypassRegistered_ = false;
        bypassState_ = BypassOff;
    } else if (!record) {
        bypassState_ = BypassUndescribed;
    } else {
        bypassState_ = active ? BypassPrinting : BypassOff;
    }
}

} // namespace ke
