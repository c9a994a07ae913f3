#pragma once
// One end of a master/slave connection. The kind names the side of the
// protocol that implements the behaviour (0 master, 1 slave), not the port
// that holds the connector: both ports of a connection hold the same kind.
// A connection is made from the master side (connectLabelled on the master
// port's connector). The connector's sources are the connectors on the
// implementing side (connected-to for kind 1, connected-from for kind 0);
// its active list is its own bindings followed by its sources' active lists,
// computed once and kept until something along the way changes. A local
// connector answers its own bindings only.

#include "framework/connection_list.h"
#include "framework/connector_base.h"
#include "framework/invoke_base.h"

#include <vector>

namespace ke {

class DirectedConnectorBase : public InvokeBase, public virtual ConnectorBase {
public:
    static constexpr unsigned MasterKind = 0;
    static constexpr unsigned SlaveKind = 1;

    explicit DirectedConnectorBase(unsigned kind);
    ~DirectedConnectorBase() override;

    bool connectTo(Connectable& other) override;
    bool connectLabelled(Connectable& other, const Label& label) override;
    // True for a directed connector of the same run-time type and kind.
    bool canConnect(Connectable& other) override;
    bool disconnectFrom(Connectable& other) override;
    void disconnectAll() override;
    void dump() override;

    const DirectedConnectorBase* asDirectedConnector() const override { return this; }
    DirectedConnectorBase* asDirectedConnector() override { return this; }

    void onCallAdded(const BehaviourCall& call) override;
    void onCallRemoved(const BehaviourCall& call) override;
    void onForwardingAdded(const BehaviourCall& call) override;
    void onForwardingRemoved(const BehaviourCall& call) override;
    const CallSet* getActiveBehaviourList() override;

    void setLocal(bool local);
    bool isLocal() const { return local_; }
    unsigned getKind() const { return kind_; }
    // Dumped as "slaves" and "masters".
    std::vector<DirectedConnectorBase*> getConnectedTo() const { return connectedTo_.toVector(); }
    std::vector<DirectedConnectorBase*> getConnectedFrom() const { return connectedFrom_.toVector(); }

private:
    bool isCompatible(const DirectedConnectorBase& other) const;
    typedef ConnectionList<DirectedConnectorBase*> Partners;

    const Partners& dependants() const
    {
        return kind_ == MasterKind ? connectedTo_ : connectedFrom_;
    }
    const Partners& sources() const
    {
        return kind_ == MasterKind ? connectedFrom_ : connectedTo_;
    }
    // Marks the active list stale here and, unless local, in every dependant.
    void invalidate();
    // Leaves both lists, invalidating the partners that depended on this one.
    void detachFromPartners();
    // The invalidation that follows connecting to or disconnecting from `other`.
    void invalidateAfterConnection(DirectedConnectorBase& other);

    Partners connectedTo_;
    Partners connectedFrom_;
    unsigned kind_;
    bool local_ = false;
    bool valid_ = true;
    bool computing_ = false;
    CallSet active_;
};

} // namespace ke
