#include "bus/slave/downstream_request_endpoint.h"

#include "bus/channel/access_direction.h"
#include "bus/downstream_request.h"

namespace pv {

template <class A>
DownstreamRequestEndpoint<A>::~DownstreamRequestEndpoint()
{
    while (!channels_.empty()) {
        Channel<A>* channel = channels_.back();
        channels_.popBack();
        // The invalidation below removes every observer entry of this
        // endpoint; further list entries of the same channel would point at
        // a channel it may destroy.
        channels_.eraseAll(channel);
        channel->invalidateExcept(this);
    }
    channels_.releaseHeap();
}

template <class A>
Tx_Result DownstreamRequestEndpoint<A>::serve(DownstreamRequest<A>& request)
{
    request.channel->addObserver(this);
    channels_.pushBack(request.channel);
    return request.handleWith(this);
}

template <class A>
void DownstreamRequestEndpoint<A>::revokeAll(const ke::range_t<uint64_t>& range)
{
    for (Channel<A>* channel : typename ChannelList::Iteration(channels_))
        channel->revokeRange(range);
}

template class DownstreamRequestEndpoint<AccessRead>;
template class DownstreamRequestEndpoint<AccessWrite>;

} // namespace pv
