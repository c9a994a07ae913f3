#pragma once
// Holds one reference on a channel for its lifetime, so that the reference
// is given back also when an exception passes.

#include "bus/channel/channel.h"

#include <utility>

namespace pv {

template <class A>
class ChannelPtr {
public:
    ChannelPtr() = default;
    explicit ChannelPtr(Channel<A>* channel) : channel_(channel)
    {
        if (channel_ != nullptr)
            channel_->addReference();
    }
    ChannelPtr(const ChannelPtr& other) : ChannelPtr(other.channel_) {}
    ChannelPtr& operator=(const ChannelPtr& other)
    {
        ChannelPtr copy(other);
        std::swap(channel_, copy.channel_);
        return *this;
    }
    ~ChannelPtr() { reset(); }

    // Gives the reference back; answers whether that destroyed the channel.
    bool reset()
    {
        Channel<A>* channel = channel_;
        channel_ = nullptr;
        return channel != nullptr && channel->release();
    }
    Channel<A>* get() const { return channel_; }
    Channel<A>* operator->() const { return channel_; }

private:
    Channel<A>* channel_ = nullptr;
};

} // namespace pv
