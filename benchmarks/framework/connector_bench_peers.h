#pragma once
// The implementing side of the connector benchmark, compiled apart from the
// callers as a component is: callers see only the connector or the interface.

#include "framework/master_connector.h"
#include "framework/peer_connector.h"
#include "framework/slave_connector.h"

namespace bench {

struct Sink {
    virtual ~Sink();
    virtual void take(int value) = 0;
};

Sink* makeVirtualSink();

// An implementer with its behaviour bound to `slave` (once or twice).
struct Implementer {
    long long sum = 0;
    void take(int value);
};

void bindOnce(ke::SlaveConnector<void (*)(int)>& slave, Implementer& impl);
void bindTwice(ke::SlaveConnector<void (*)(int)>& slave, Implementer& first, Implementer& second);
void bindPeer(ke::PeerConnector<void (*)(int)>& peer, Implementer& impl);

} // namespace bench
