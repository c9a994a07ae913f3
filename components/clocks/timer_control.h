#pragma once
// The timer side of the 32-bit timer protocol: arm with a number of clock
// ticks, cancel, ask whether armed and how many ticks are left.

#include <cstdint>

#include "framework/port.h"
#include "framework/slave_connector.h"

namespace ke {

class TimerControl : public Port {
public:
    TimerControl()
    {
        addBehaviour("cancel", cancel);
        addBehaviour("set", set);
        addBehaviour("isSet", isSet);
        addBehaviour("remaining", remaining);
    }

    SlaveConnector<void (*)(void)> cancel;
    SlaveConnector<void (*)(uint32_t)> set;
    SlaveConnector<bool (*)(void)> isSet;
    SlaveConnector<uint32_t (*)(void)> remaining;
};

} // namespace ke
