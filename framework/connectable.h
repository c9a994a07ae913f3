#pragma once
// The common base of ports and connectors: what can be connected to what.

#include "framework/interceptor.h"
#include "framework/node.h"
#include "framework/node_impl_with_base.h"

#include <memory>
#include <string>

namespace ke {

class Port;
class PeerConnectorBase;
class DirectedConnectorBase;

class Connectable : public NodeImplWithBase<Node> {
public:
    typedef std::shared_ptr<Interceptor::EdgeLabel> Label;

    // Named "(unused connector)" until renamed.
    Connectable();
    explicit Connectable(const std::string& name);
    explicit Connectable(StaticNodeName name);
    ~Connectable() override;
    Connectable(const Connectable&) = delete;
    Connectable& operator=(const Connectable&) = delete;

    // "class " and the qualified name of the most-derived class.
    std::string getTypeName() const override;

    virtual bool connectTo(Connectable& other) = 0;
    // `label` goes to the interceptor; the platform never makes one.
    virtual bool connectLabelled(Connectable& other, const Label& label) = 0;
    virtual bool canConnect(Connectable& other) = 0;
    virtual bool disconnectFrom(Connectable& other) = 0;
    virtual void disconnectAll() = 0;
    // A description on standard output.
    virtual void dump() = 0;

    virtual const Port* asPort() const;
    virtual Port* asPort();
    virtual const PeerConnectorBase* asPeerConnector() const;
    virtual PeerConnectorBase* asPeerConnector();
    virtual const DirectedConnectorBase* asDirectedConnector() const;
    virtual DirectedConnectorBase* asDirectedConnector();

    // A new, unconnected object of the same kind, owned by the caller.
    virtual Connectable* clone() const = 0;
    // Adds or removes the object's own forwarding entry (connectors only).
    virtual void chain() = 0;
    virtual void unchain() = 0;

    // Empty except on ports.
    const std::string& getProtocolName() const { return protocolName_; }

protected:
    std::string protocolName_;
};

} // namespace ke
