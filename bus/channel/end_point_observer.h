#pragma once
// A handler that an owner's remap decision appends to a channel to watch
// the accesses that reach the channel's end point. It may ask the channel
// to remember its address adjustment (downstream minus upstream start) when
// it is appended.

#include "bus/channel/channel.h"

namespace pv {

template <class A>
class EndPointObserver : public Channel<A>::Handler {
public:
    virtual bool wantsAddressAdjustment() const { return false; }
};

} // namespace pv
