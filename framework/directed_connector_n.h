#pragma once
// The directed connector of one signature; the kind (master 0, slave 1) is
// fixed at construction. Ports normally hold the MasterConnector and
// SlaveConnector forms; this one is used bare where a port chooses the kind
// at run time. Spelled with the arguments first and the result last:
// DirectedConnector1<unsigned long long, void> carries void(unsigned long long).

#include "framework/concrete_connector_base_n.h"
#include "framework/directed_connector_base.h"

namespace ke {

template <class Signature>
class DirectedConnectorN;

template <class R, class... Args>
class DirectedConnectorN<R(Args...)> : public ConcreteConnectorBaseN<R(Args...)>, public DirectedConnectorBase {
    typedef ConcreteConnectorBaseN<R(Args...)> Concrete;

public:
    explicit DirectedConnectorN(unsigned kind) : DirectedConnectorBase(kind) {}
    // Leaves every connection while the whole connector is still alive, so
    // that its partners drop their cached call targets.
    ~DirectedConnectorN() override { disconnectAll(); }

    // Same kind and local flag, no bindings, no connections.
    ConnectorBase* clone() const override
    {
        DirectedConnectorN* copy = new DirectedConnectorN(getKind());
        copy->setLocal(isLocal());
        return copy;
    }

    void chain() override { addForwardingCall(forwardingCall()); }
    void unchain() override { removeForwardingCall(forwardingCall()); }

private:
    BehaviourCall forwardingCall()
    {
        return BehaviourCall::make(toDelegateObject(this),
                                   static_cast<typename Concrete::CallIdFunction>(&forwardingEntry));
    }

    // The call-id binding that chain() adds: hands the call on to the
    // connectors of the interceptor's call list.
    static R forwardingEntry(void* object, const CallId* callId, Args... args)
    {
        DirectedConnectorN* self = static_cast<DirectedConnectorN*>(object);
        CallId stamp;
        stamp.origin = static_cast<InvokeBase*>(self);
        stamp.sequence = ~static_cast<std::uint64_t>(0);
        return Concrete::invokeCallList(*self, *callId, stamp, args...);
    }
};

template <class R>
using DirectedConnector0 = DirectedConnectorN<R()>;
template <class A1, class R>
using DirectedConnector1 = DirectedConnectorN<R(A1)>;
template <class A1, class A2, class R>
using DirectedConnector2 = DirectedConnectorN<R(A1, A2)>;
template <class A1, class A2, class A3, class R>
using DirectedConnector3 = DirectedConnectorN<R(A1, A2, A3)>;
template <class A1, class A2, class A3, class A4, class R>
using DirectedConnector4 = DirectedConnectorN<R(A1, A2, A3, A4)>;
template <class A1, class A2, class A3, class A4, class A5, class R>
using DirectedConnector5 = DirectedConnectorN<R(A1, A2, A3, A4, A5)>;

} // namespace ke
