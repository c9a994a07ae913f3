#pragma once
// The one engine of the board-level port classes. A protocol is a table of
// behaviours, one row each, in table order:
//
//   #define VELMORA_BEHAVIOURS_TimerControl(B, P)
//       B(P, Slave, cancel, cancel, void, (), ())
//       B(P, Slave, set, set, void, (uint32_t ticks), (ticks))
//
// columns: the class stem, the kind (Slave, Master or Peer), the
// behaviour name, the connector member (it differs only where the name is
// an operation of ke::Port: disconnect_), the result, the parameters and the
// call arguments. From the table, VELMORA_PORT_CLASS declares
//   - protocol_<P>: the abstract protocol, one pure operation per row;
//   - protocol_<P>__Implementation: each operation calls its connector;
//   - <P>_03: a ke::Port with one connector member per row and the
//     protocol part, reached through protocol();
// and VELMORA_PORT_CLASS_DEFINITION (in the family's source) defines them:
// the behaviours are added in table order, then the protocol name is set
// when the protocol has one.

#include "framework/master_connector.h"
#include "framework/peer_connector.h"
#include "framework/port.h"
#include "framework/slave_connector.h"
#include "gen/ports/connector_instances.h"

namespace IoT_Velmora_NMS {
namespace detail {

enum class BehaviourKind { Slave, Master, Peer };

// The connector class of a behaviour, from its kind and the protocol
// operation's type.
template <BehaviourKind K, class Operation>
struct ConnectorFor;
template <class C, class R, class... Args>
struct ConnectorFor<BehaviourKind::Slave, R (C::*)(Args...)> {
    typedef ke::SlaveConnector<R (*)(Args...)> type;
};
template <class C, class R, class... Args>
struct ConnectorFor<BehaviourKind::Master, R (C::*)(Args...)> {
    typedef ke::MasterConnector<R (*)(Args...)> type;
};
template <class C, class R, class... Args>
struct ConnectorFor<BehaviourKind::Peer, R (C::*)(Args...)> {
    typedef ke::PeerConnector<R (*)(Args...)> type;
};

} // namespace detail
} // namespace IoT_Velmora_NMS

#define VELMORA_PROTOCOL_OPERATION(P, kind, name, member, R, params, args) virtual R name params = 0;
#define VELMORA_IMPLEMENTATION_OPERATION(P, kind, name, member, R, params, args) R name params override;
#define VELMORA_CONNECTOR_MEMBER(P, kind, name, member, R, params, args)                                  \
    ::IoT_Velmora_NMS::detail::ConnectorFor<::IoT_Velmora_NMS::detail::BehaviourKind::kind,               \
                                            decltype(&Protocol::name)>::type member;

#define VELMORA_PORT_CLASS(P)                                                                             \
    class P##_03;                                                                                         \
    class protocol_##P {                                                                                  \
    public:                                                                                               \
        virtual ~protocol_##P() = default;                                                                \
        VELMORA_BEHAVIOURS_##P(VELMORA_PROTOCOL_OPERATION, P)                                             \
    };                                                                                                    \
    class protocol_##P##__Implementation : public protocol_##P {                                          \
    public:                                                                                               \
        explicit protocol_##P##__Implementation(P##_03* port) : port_(port) {}                            \
        VELMORA_BEHAVIOURS_##P(VELMORA_IMPLEMENTATION_OPERATION, P)                                       \
                                                                                                          \
    private:                                                                                              \
        P##_03* port_;                                                                                    \
    };                                                                                                    \
    class P##_03 : public ke::Port {                                                                      \
    public:                                                                                               \
        typedef protocol_##P Protocol;                                                                    \
        P##_03();                                                                                         \
        ~P##_03() override;                                                                               \
        P##_03(const P##_03&) = delete;                                                                   \
        P##_03& operator=(const P##_03&) = delete;                                                        \
        /* The protocol's type name, or null for a protocol without one. */                             \
        static const char* staticProtocolName();                                                          \
        Protocol& protocol() { return implementation_; }                                                  \
        VELMORA_BEHAVIOURS_##P(VELMORA_CONNECTOR_MEMBER, P)                                               \
                                                                                                          \
    private:                                                                                              \
        protocol_##P##__Implementation implementation_;                                                   \
    };

#define VELMORA_IMPLEMENTATION_DEFINITION(P, kind, name, member, R, params, args)                         \
    R protocol_##P##__Implementation::name params { return port_->member args; }
#define VELMORA_ADD_BEHAVIOUR(P, kind, name, member, R, params, args) addBehaviour(#name, member);

// `protocolName` is a string literal or nullptr.
#define VELMORA_PORT_CLASS_DEFINITION(P, protocolName)                                                    \
    VELMORA_BEHAVIOURS_##P(VELMORA_IMPLEMENTATION_DEFINITION, P)                                          \
    P##_03::P##_03() : implementation_(this)                                                              \
    {                                                                                                     \
        VELMORA_BEHAVIOURS_##P(VELMORA_ADD_BEHAVIOUR, P) if (staticProtocolName() != nullptr)            \
            trySetProtocolName(staticProtocolName());                                                     \
    }                                                                                                     \
    P##_03::~P##_03() = default;                                                                          \
    const char* P##_03::staticProtocolName() { return protocolName; }
