#pragma once
// The connector of a behaviour that the slave side of a protocol implements,
// over the function-pointer type of its signature:
// ke::SlaveConnector<void (*)(int)>. Both ports of a connection hold this
// class for such a behaviour.

#include "framework/directed_connector_n.h"

namespace ke {

template <class Signature>
class SlaveConnector;

template <class R, class... Args>
class SlaveConnector<R (*)(Args...)> : public DirectedConnectorN<R(Args...)> {
public:
    SlaveConnector() : DirectedConnectorN<R(Args...)>(DirectedConnectorBase::SlaveKind) {}

    // A fresh connector of this class; the local flag is not taken over.
    ConnectorBase* clone() const override { return new SlaveConnector(); }
};

} // namespace ke
