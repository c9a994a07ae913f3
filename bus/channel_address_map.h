#pragma once
// All channels a master has found for one set of attributes, ordered by
// their last (upstream) address. The map holds one reference on each and
// observes each; the revoke observer (not owned) is put on every channel.

#include "bus/address_range.h"
#include "bus/channel/channel.h"

#include <cstdint>
#include <map>

namespace pv {

class BusMasterObserver;

template <class A>
class ChannelAddressMap : public Channel<A>::Observer {
public:
    ChannelAddressMap() = default;
    // Unregisters itself and the revoke observer from every channel and
    // drops its reference of each.
    ~ChannelAddressMap() override;
    ChannelAddressMap(const ChannelAddressMap&) = delete;
    ChannelAddressMap& operator=(const ChannelAddressMap&) = delete;

    // The channel that covers the address, or null.
    Channel<A>* lookup(uint64_t address) const
    {
        const auto it = channels_.lower_bound(address);
        if (it == channels_.end() || it->second->upstreamRange().first > address)
            return nullptr;
        return it->second;
    }
    // Takes over the caller's reference. A channel whose last address is
    // already a key is refused (false) and the caller keeps its reference.
    bool insert(Channel<A>* channel);
    // The channel is gone: its entry goes, the revoke observer is told its
    // range, the map's reference is dropped.
    void channelInvalidated(Channel<A>* channel) override;

    // Takes every channel that overlaps the range out of the map and makes
    // it unusable (observers told, no handler, no range), dropping the
    // map's reference; then tells the revoke observer the range. An empty
    // range takes nothing out.
    void revokeRange(const ke::range_t<uint64_t>& range);
    // Advances the master reset count of every channel by one.
    void resetChannels();

    void setRevokeObserver(BusMasterObserver* observer);
    BusMasterObserver* revokeObserver() const { return revokeObserver_; }
    size_t size() const { return channels_.size(); }

private:
    std::map<uint64_t, Channel<A>*> channels_;
    BusMasterObserver* revokeObserver_ = nullptr;
};

} // namespace pv
