/*
 * Finds the channel that covers an address, or makes one by sending the access down a fresh
 * channel and keeping that channel if it is still usable afterwards. A new channel sits in the
 * pending list during its first request, because the table can change before that request returns:
 * another channel may be cached for the address, or a revocation may empty the list. Each set of
 * attributes has its own map.
 */
#include "bus/channel_table.h"

#include "bus/access_buffer.h"
#include "bus/channel/access_direction.h"
#include "bus/downstream_request.h"

namespace pv {

namespace {

// Valid: a handler is on it and it still covers addresses.
template <class A>
bool stillServes(const Channel<A>& channel)
{
    return channel.hasHandler() && channel.upstreamRange().isNotEmpty();
}

} // namespace

template <class A>
ChannelAddressMap<A>& ChannelTable<A>::findOrCreateMap(const TransactionAttributes& attributes)
{
    std::unique_ptr<ChannelAddressMap<A>>& map = maps_[attributes];
    if (!map) {
        map.reset(new ChannelAddressMap<A>());
        map->setRevokeObserver(revokeObserver_);
    }
    return *map;
}

template <class A>
ChannelResult<A> ChannelTable<A>::findOrCreate(typename Channel<A>::Handler* handler, uint64_t address,
                                               AccessBuffer& buffer, const TransactionAttributes& attributes)
{
    ChannelAddressMap<A>& map = findOrCreateMap(attributes);
    ChannelResult<A> result;
    if (Channel<A>* cached = map.lookup(address)) {
        DownstreamRequest<A> request(address, &buffer, cached);
        result.status = cached->handleRequest(request, false);
        // Judged while the request still holds the channel.
        result.channel = stillServes(*cached) ? cached : nullptr;
        // The status stands even when the channel is null: the access was made, only the channel
        // is not offered for reuse.
        return result;
    }

    // The creator holds the first reference. It stays with the map after a successful insert and
    // is given back by release() on the other two ways out.
    Channel<A>* channel = new Channel<A>();
    channel->prepareForReuse(attributes, handler);
    if (!wholeSpace_) {
        const ke::range_t<uint64_t> page = ke::range_t<uint64_t>::pageOf(address);
        // Maps the page onto itself, so addresses pass through unchanged.
        channel->remap(page, page.first);
    }
    pending_.pushBack(channel);
    {
        // Scoped so that the request drops its own reference before the channel is kept or
        // released below.
        DownstreamRequest<A> request(address, &buffer, channel);
        result.status = channel->handleRequest(request, false);
    }
    // False means that revokeRange emptied the list during the request, so the channel must not be
    // cached.
    const bool wasPending = pending_.erase(channel);

    // A second look, since the map may have gained a channel for this address meanwhile. That one
    // wins, while the status remains that of the access just sent.
    if (Channel<A>* other = map.lookup(address)) {
        channel->release();
        result.channel = other;
        return result;
    }
    if (wasPending && stillServes(*channel) && map.insert(channel)) {
        result.channel = channel;
        return result;
    }
    channel->release();
    return result;
}

template <class A>
void ChannelTable<A>::revokeRange(const ke::range_t<uint64_t>& range)
{
    for (auto& entry : maps_)
        entry.second->revokeRange(range);
    // The creator holds the reference of a pending channel.
    while (!pending_.empty()) {
        Channel<A>* channel = pending_.back();
        pending_.popBack();
        if (channel == nullptr)
            continue;
        // Disabled but not released: findOrCreate is still using the channel and drops the
        // reference itself.
        channel->invalidateAll();
        channel->clearHandlers();
        channel->setRanges(ke::range_t<uint64_t>(), ke::range_t<uint64_t>());
    }
}

template <class A>
void ChannelTable<A>::resetChannels()
{
    for (auto& entry : maps_)
        entry.second->resetChannels();
}

template <class A>
void ChannelTable<A>::setRevokeObserver(BusMasterObserver* observer)
{
    for (auto& entry : maps_)
        entry.second->setRevokeObserver(observer);
    revokeObserver_ = observer;
}

// The member definitions are in this file, so both directions must be instantiated here for other
// files to link.
template class ChannelTable<AccessRead>;
template class ChannelTable<AccessWrite>;

} // namespace pv
