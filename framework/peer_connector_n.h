#pragma once
// The peer connector of one signature. Spelled with the arguments first and
// the result last: PeerConnector1<unsigned int, void> carries void(unsigned int).

#include "framework/concrete_connector_base_n.h"
#include "framework/peer_connector_base.h"

namespace ke {

template <class Signature>
class PeerConnectorN;

template <class R, class... Args>
class PeerConnectorN<R(Args...)> : public ConcreteConnectorBaseN<R(Args...)>, public PeerConnectorBase {
    typedef ConcreteConnectorBaseN<R(Args...)> Concrete;

public:
    PeerConnectorN() = default;
    // Leaves the group and every peer while the whole connector is alive;
    // the remaining peers stay connected to each other.
    ~PeerConnectorN() override { disconnectAll(); }

    // A fresh peer connector in no group.
    ConnectorBase* clone() const override { return new PeerConnectorN(); }

    void chain() override { addForwardingCall(forwardingCall()); }
    void unchain() override { removeForwardingCall(forwardingCall()); }

private:
    BehaviourCall forwardingCall()
    {
        return BehaviourCall::make(toDelegateObject(this),
                                   static_cast<typename Concrete::CallIdFunction>(&forwardingEntry));
    }

    // The call-id binding that chain() adds. A call whose id carries the
    // all-ones sequence was itself forwarded here: it stops, so that peers
    // chained to each other do not call round in circles.
    static R forwardingEntry(void* object, const CallId* callId, Args... args)
    {
        PeerConnectorN* self = static_cast<PeerConnectorN*>(object);
        const std::uint64_t stop = ~static_cast<std::uint64_t>(0);
        if (callId->sequence == stop)
            return Concrete::zero();
        CallId stamp;
        stamp.origin = nullptr;
        stamp.sequence = stop;
        return Concrete::invokeCallList(*self, *callId, stamp, args...);
    }
};

template <class R>
using PeerConnector0 = PeerConnectorN<R()>;
template <class A1, class R>
using PeerConnector1 = PeerConnectorN<R(A1)>;
template <class A1, class A2, class R>
using PeerConnector2 = PeerConnectorN<R(A1, A2)>;
template <class A1, class A2, class A3, class R>
using PeerConnector3 = PeerConnectorN<R(A1, A2, A3)>;
template <class A1, class A2, class A3, class A4, class R>
using PeerConnector4 = PeerConnectorN<R(A1, A2, A3, A4)>;
template <class A1, class A2, class A3, class A4, class A5, class R>
using PeerConnector5 = PeerConnectorN<R(A1, A2, A3, A4, A5)>;

} // namespace ke
