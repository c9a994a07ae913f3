#pragma once
// The one channel a transaction generator keeps per direction, keyed by the
// generator's attributes. It holds no reference: it observes the channel
// instead and forgets it when the channel goes.

#include "bus/channel/channel.h"
#include "bus/downstream_request.h"
#include "bus/transaction_attributes.h"
#include "bus/tx_result.h"

#include <cstdint>

namespace pv {

class AccessBuffer;
class ChannelBusMaster;

template <class A>
class StoredChannel : public Channel<A>::Observer {
public:
    StoredChannel(ChannelBusMaster* owner, const TransactionAttributes& key) : owner_(owner), key_(key) {}
    ~StoredChannel() override { release(); }
    StoredChannel(const StoredChannel&) = delete;
    StoredChannel& operator=(const StoredChannel&) = delete;

    // A different key lets go of the channel; the same key keeps it.
    void setKey(const TransactionAttributes& key)
    {
        if (key != key_) {
            release();
            key_ = key;
        }
    }
    const TransactionAttributes& key() const { return key_; }
    Channel<A>* channel() const { return channel_; }

    // Lets go of the channel (unregisters from it).
    void release()
    {
        if (channel_ != nullptr) {
            channel_->removeObserver(this);
            channel_ = nullptr;
        }
    }

    // One access: through the stored channel when it serves the address,
    // otherwise through the owner's tables, keeping what they answer.
    Tx_Result access(uint64_t address, AccessBuffer& buffer)
    {
        Channel<A>* channel = channel_;
        if (channel != nullptr && channel->hasHandler() && channel->upstreamRange().contains(address)) {
            DownstreamRequest<A> request(address, &buffer, channel);
            return channel->handleRequest(request, false);
        }
        return accessThroughOwner(address, buffer);
    }

    void channelInvalidated(Channel<A>* /*channel*/) override { channel_ = nullptr; }

private:
    Tx_Result accessThroughOwner(uint64_t address, AccessBuffer& buffer);

    ChannelBusMaster* owner_;
    TransactionAttributes key_;
    Channel<A>* channel_ = nullptr;
};

} // namespace pv
