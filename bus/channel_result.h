#pragma once
// What a channel look-up answers: the status of the access it sent and the
// channel that now serves the address (null when none may be kept).

#include "bus/tx_result.h"

namespace pv {

template <class A>
class Channel;

template <class A>
struct ChannelResult {
    Tx_Result status;
    Channel<A>* channel = nullptr;
};

} // namespace pv
