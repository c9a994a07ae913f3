#pragma once
// The expiry side of the 32-bit timer protocol: signal answers the clock
// ticks until the next expiry, 0 for none.

#include <cstdint>

#include "framework/peer_connector.h"
#include "framework/port.h"

namespace ke {

class TimerCallbackPort : public Port {
public:
    TimerCallbackPort() { addBehaviour("signal", signal); }

    PeerConnector<uint32_t (*)(void)> signal;
};

} // namespace ke
