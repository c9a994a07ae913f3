#include "bus/channel_address_map.h"

#include "bus/channel/access_direction.h"
#include "bus/channel/bus_master_observer.h"

#include <vector>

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
void ChannelAddressMap<A>::revokeRange(const ke::range_t<uint64_t>& range)
{
    std::vector<Channel<A>*> revoked;
    if (range.isNotEmpty()) {
        // Keyed by last address: the first one not below range.first, up to
        // the first that starts above range.last.
        auto it = channels_.lower_bound(range.first);
        while (it != channels_.end() && it->second->upstreamRange().first <= range.last) {
            revoked.push_back(it->second);
            it = channels_.erase(it);
        }
    }
    // Out of the map before anybody is told, so nobody meets them there.
    for (Channel<A>* channel : revoked) {
        channel->invalidateExcept(this);
        channel->clearHandlers();
        channel->setRanges(ke::range_t<uint64_t>(), ke::range_t<uint64_t>());
        channel->release();
    }
    if (revokeObserver_ != nullptr)
        revokeObserver_->revoke(range);
}

template <class A>
void ChannelAddressMap<A>::resetChannels()
{
    for (auto& entry : channels_)
        entry.second->advanceUpstreamReset();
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
