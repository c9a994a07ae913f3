#pragma once
// The handler side of an asynchronous signal: whoever binds signal here is
// run on the simulation thread.

#include "framework/peer_connector.h"
#include "framework/port.h"

namespace ke {

class AsyncCallback : public Port {
public:
    AsyncCallback() { addBehaviour("signal", signal); }

    PeerConnector<void (*)()> signal;
};

} // namespace ke
