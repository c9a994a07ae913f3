#pragma once
// The peer connector over the function-pointer type of its signature:
// ke::PeerConnector<void (*)(unsigned int)>.

#include "framework/peer_connector_n.h"

namespace ke {

template <class Signature>
class PeerConnector;

template <class R, class... Args>
class PeerConnector<R (*)(Args...)> : public PeerConnectorN<R(Args...)> {
public:
    PeerConnector() = default;

    ConnectorBase* clone() const override { return new PeerConnector(); }
};

} // namespace ke
