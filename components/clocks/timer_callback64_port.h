#pragma once
// The expiry side of the 64-bit timer protocol: signal answers the clock
// ticks until the next expiry, 0 for none.

#include <cstdint>

#include "framework/peer_connector.h"
#include "framework/port.h"

namespace ke {

class TimerCallback64Port : public Port {
public:
    TimerCallback64Port() { addBehaviour("signal", signal); }

    PeerConnector<uint64_t (*)(void)> signal;
};

} // namespace ke
