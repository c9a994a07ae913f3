#pragma once
// The reusable end of a channel path: it remembers every channel it serves
// (without a reference), observes each so that it forgets a channel that
// goes, revokes grants on all of them, and releases them when it dies.

#include "bus/address_range.h"
#include "bus/channel/channel.h"
#include "bus/tx_result.h"
#include "framework/fixed_vector.h"

#include <cstddef>
#include <cstdint>

namespace pv {

template <class A>
class DownstreamRequest;

template <class A>
class DownstreamRequestEndpoint : public Channel<A>::Handler, public Channel<A>::Observer {
public:
    typedef ke::FixedVector<Channel<A>*, 4> ChannelList;

    DownstreamRequestEndpoint() = default;
    // Invalidates every channel still served for its other observers.
    ~DownstreamRequestEndpoint() override;
    DownstreamRequestEndpoint(const DownstreamRequestEndpoint&) = delete;
    DownstreamRequestEndpoint& operator=(const DownstreamRequestEndpoint&) = delete;

    // Registers the request's channel (observer entry and list entry), then
    // lets the request be handled with this endpoint pushed on its channel.
    Tx_Result serve(DownstreamRequest<A>& request);

    // Removes one entry of the channel.
    void channelInvalidated(Channel<A>* channel) override { channels_.erase(channel); }
    // Tells every channel served that `range` (bus addresses) is revoked.
    void revokeAll(const ke::range_t<uint64_t>& range);

    ChannelList& channels() { return channels_; }

protected:
    ChannelList channels_;
};

} // namespace pv
