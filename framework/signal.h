#pragma once
// The two-state signal port "Qor::ke.Signal": one peer behaviour setValue.
// Set (0) is the asserted state of a reset or interrupt line, Clear (1) the
// released one. The port answers setValue itself with nothing when no peer
// implements it, so a driver may call an unconnected line freely.

#include "framework/peer_connector.h"
#include "framework/port.h"

namespace ke {

class Signal : public Port {
public:
    enum State { Set = 0, Clear = 1 };

    Signal();
    ~Signal() override;

    // "Qor::ke.Signal".
    static const char* staticProtocolName();

    PeerConnector<void (*)(State)> setValue;

private:
    void ignoreValue(State state);
};

} // namespace ke
