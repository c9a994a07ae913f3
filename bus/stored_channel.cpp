#include "bus/stored_channel.h"

#include "bus/access_buffer.h"
#include "bus/channel/access_direction.h"
#include "bus/channel_bus_master.h"
#include "bus/response_status.h"

namespace pv {

template <class A>
Tx_Result StoredChannel<A>::accessThroughOwner(uint64_t address, AccessBuffer& buffer)
{
    release();
    ChannelResult<A> result;
    if (owner_ == nullptr) {
        // Nothing could serve the access: refused, nothing kept.
        buffer.finishWithStatus(ResponseStatus::ABORT);
        return Tx_Result(ResponseStatus::ABORT);
    }
    if constexpr (A::isRead)
        result = owner_->read(address, buffer, key_);
    else
        result = owner_->write(address, buffer, key_);
    channel_ = result.channel;
    if (channel_ != nullptr)
        channel_->addObserver(this);
    return result.status;
}

template class StoredChannel<AccessRead>;
template class StoredChannel<AccessWrite>;

} // namespace pv
