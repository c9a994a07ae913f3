#include "bus/channel_address_map.h"

#include "bus/channel/access_direction.h"
#include "bus/channel/bus_master_observer.h"

namespace pv {

template <class A>
ChannelAddressMap<A>::~ChannelAddressMap()
{
    std::map<uint64_t, Channel<A>*> channels;
    channels.swap(channels_);
    for (auto& entry : channels) {
        Channel<A>* channel = entry.second;
        channel->removeObserver(this);
        if (revokeObserver_ != nullptr)
            channel->removeRevokeObserver(revokeObserver_);
        channel->release();
    }
}

template <class A>
bool ChannelAddressMap<A>::insert(Channel<A>* channel)
{
    if (!channels_.emplace(channel->upstreamRange().last, channel).second)
        return false;
    channel->addObserver(this);
    if (revokeObserver_ != nullptr)
        channel->addRevokeObserver(revokeObserver_);
    return true;
}

template <class A>
void ChannelAddressMap<A>::channelInvalidated(Channel<A>* channel)
{
    const auto it = channels_.find(channel->upstreamRange().last);
    if (it == channels_.end() || it->second != channel)
        return;
    channels_.erase(it);
    if (revokeObserver_ != nullptr)
        revokeObserver_->revoke(channel->upstreamRange());
    channel->release();
}

template <class A>
void ChannelAddressMap<A>::setRevokeObserver(BusMasterObserver* observer)
{
    for (auto& entry : channels_) {
        if (revokeObserver_ != nullptr)
            entry.second->removeRevokeObserver(revokeObserver_);
        if (observer != nullptr)
            entry.second->addRevokeObserver(observer);
    }
    revokeObserver_ = observer;
}

template class ChannelAddressMap<AccessRead>;
template class ChannelAddressMap<AccessWrite>;

} // namespace pv
