#pragma once
// The raising side of an asynchronous signal: signal here is a direct call
// of the signal's own signal.

#include "framework/peer_connector.h"
#include "framework/port.h"

namespace ke {

class AsyncControl : public Port {
public:
    AsyncControl() { addBehaviour("signal", signal); }

    PeerConnector<void (*)()> signal;
};

} // namespace ke
