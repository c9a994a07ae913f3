#include "bus/channel_bus_master_uncached.h"

#include "bus/bus.h"
#include "bus/downstream_request.h"

namespace pv {

ChannelBusMasterUncached::ChannelBusMasterUncached(Bus* busPort) : busPort_(busPort) {}

ChannelBusMasterUncached::~ChannelBusMasterUncached() = default;

void ChannelBusMasterUncached::reportBusDeadlock(bool, bool, bool) {}

Tx_Result ChannelBusMasterUncached::handle(DownstreamRequest<AccessRead>& request)
{
    return busPort_->doReadAccess(&request);
}

Tx_Result ChannelBusMasterUncached::handle(DownstreamRequest<AccessWrite>& request)
{
    return busPort_->doWriteAccess(&request);
}

} // namespace pv
