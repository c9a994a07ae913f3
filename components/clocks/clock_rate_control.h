#pragma once
// Re-rates a clock divider at run time: mul / div in 32 or 64 bits.

#include <cstdint>

#include "framework/peer_connector.h"
#include "framework/port.h"

namespace ke {

class ClockRateControl : public Port {
public:
    ClockRateControl()
    {
        addBehaviour("set", set);
        addBehaviour("set64", set64);
    }

    PeerConnector<void (*)(uint32_t, uint32_t)> set;
    PeerConnector<void (*)(uint64_t, uint64_t)> set64;
};

} // namespace ke
