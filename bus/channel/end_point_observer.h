#pragma once
// A channel handler that sits above the end point's own handler: the end
// point's push tells it (handlerPushed) once the channel is complete, and
// it may ask the channel to record its address adjustment when it is put
// on the stack, so that it can tell the address an access had there.

#include "bus/channel/channel.h"

namespace pv {

template <class A>
class EndPointObserver : public Channel<A>::Handler {
public:
    virtual bool wantsAddressAdjustment() const { return false; }
};

} // namespace pv
