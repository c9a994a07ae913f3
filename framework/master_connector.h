#pragma once
// The connector of a behaviour that the master side of a protocol implements,
// over the function-pointer type of its signature:
// ke::MasterConnector<void (*)(int)>. Both ports of a connection hold this
// class for such a behaviour.

#include "framework/directed_connector_n.h"

namespace ke {

template <class Signature>
class MasterConnector;

template <class R, class... Args>
class MasterConnector<R (*)(Args...)> : public DirectedConnectorN<R(Args...)> {
public:
    MasterConnector() : DirectedConnectorN<R(Args...)>(DirectedConnectorBase::MasterKind) {}

    // A fresh connector of this class; the local flag is not taken over.
    ConnectorBase* clone() const override { return new MasterConnector(); }
};

} // namespace ke
