#pragma once
// A member of a set of equals: every connector of a connected group sees the
// bindings of all members, so any member may implement or call. The group is
// formed on the first request for the active list after a change and
// dissolved by any connection, disconnection or binding change of a member.

#include "framework/connector_base.h"
#include "framework/invoke_base.h"

#include <vector>

namespace ke {

class PeerConnectorBase : public InvokeBase, public virtual ConnectorBase {
public:
    PeerConnectorBase();
    ~PeerConnectorBase() override;

    bool connectTo(Connectable& other) override;
    bool connectLabelled(Connectable& other, const Label& label) override;
    // True for a peer connector of the same run-time type.
    bool canConnect(Connectable& other) override;
    bool disconnectFrom(Connectable& other) override;
    void disconnectAll() override;
    void dump() override;

    const PeerConnectorBase* asPeerConnector() const override { return this; }
    PeerConnectorBase* asPeerConnector() override { return this; }

    void onCallAdded(const BehaviourCall& call) override;
    void onCallRemoved(const BehaviourCall& call) override;
    void onForwardingAdded(const BehaviourCall& call) override;
    void onForwardingRemoved(const BehaviourCall& call) override;
    // The bindings of every group member in joining order (forming the group
    // first when there is none).
    const CallSet* getActiveBehaviourList() override;

    // In connection order; the same peer may appear more than once.
    const std::vector<PeerConnectorBase*>& getPeers() const { return peers_; }
    bool isGrouped() const { return group_ != nullptr; }
    // The members of the current group in joining order (empty when ungrouped).
    std::vector<PeerConnectorBase*> getGroupMembers() const;

private:
    struct Group;

    void addPeer(PeerConnectorBase* peer);
    // Dissolves the group, or notifies this connector alone when ungrouped.
    void leaveGroup();
    void join(Group* group);
    static void dissolve(Group* group);

    std::vector<PeerConnectorBase*> peers_;
    Group* group_ = nullptr;
};

} // namespace ke
