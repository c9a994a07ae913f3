#pragma once
// The channels of one direction that a master's channel side keeps: one
// address map per set of attributes, and the find-or-create path that
// obtains a new channel by sending the first request down the bus.
// findOrCreate is the read table's findOrCreateRead and the write table's
// findOrCreateWrite.

#include "bus/channel/channel.h"
#include "bus/channel_address_map.h"
#include "bus/channel_result.h"
#include "bus/transaction_attributes.h"
#include "framework/fixed_vector.h"

#include <cstdint>
#include <map>
#include <memory>

namespace pv {

class AccessBuffer;
class BusMasterObserver;

template <class A>
class ChannelTable {
public:
    ChannelTable() = default;
    ChannelTable(const ChannelTable&) = delete;
    ChannelTable& operator=(const ChannelTable&) = delete;

    // The map for the attributes, created (with the table's revoke
    // observer) on first use.
    ChannelAddressMap<A>& findOrCreateMap(const TransactionAttributes& attributes);

    // Sends the access through the channel that covers the address for the
    // attributes; without one, makes a channel headed by `handler` (may be
    // null), narrowed to the address's page unless the whole-space flag is
    // set, and keeps it when its first request left a handler on it.
    ChannelResult<A> findOrCreate(typename Channel<A>::Handler* handler, uint64_t address, AccessBuffer& buffer,
                                  const TransactionAttributes& attributes);

    // Revokes the range in every map (in key order), then makes every
    // channel whose first request is still in flight unusable, whatever its
    // address: its creator will not keep it.
    void revokeRange(const ke::range_t<uint64_t>& range);
    // Advances the master reset count of every channel of every map.
    void resetChannels();

    // On every channel of every map, and on maps made later.
    void setRevokeObserver(BusMasterObserver* observer);
    BusMasterObserver* revokeObserver() const { return revokeObserver_; }

    bool wholeSpace() const { return wholeSpace_ != 0; }
    void setWholeSpace(bool whole) { wholeSpace_ = whole ? 1 : 0; }

    size_t mapCount() const { return maps_.size(); }
    // Channels whose first request is in flight.
    ke::FixedVector<Channel<A>*, 4>& pending() { return pending_; }

private:
    std::map<TransactionAttributes, std::unique_ptr<ChannelAddressMap<A>>, TransactionAttributes::Order> maps_;
    BusMasterObserver* revokeObserver_ = nullptr;
    uint8_t wholeSpace_ = 0;
    ke::FixedVector<Channel<A>*, 4> pending_;
};

} // namespace pv
