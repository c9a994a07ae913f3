#include "framework/peer_connector_base.h"

#include <algorithm>
#include <iostream>
#include <typeinfo>

namespace ke {

struct PeerConnectorBase::Group {
    std::vector<PeerConnectorBase*> members;
    CallSet calls;
    bool valid = false;
};

namespace {

void removeAll(std::vector<PeerConnectorBase*>& list, PeerConnectorBase* item)
{
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

} // namespace

PeerConnectorBase::PeerConnectorBase() : InvokeBase(this) {}

PeerConnectorBase::~PeerConnectorBase()
{
    // The typed connector has normally left everything already (it runs
    // disconnectAll while the whole object is alive). Otherwise leave
    // without notifying this half-destroyed object: the others are told.
    if (group_ != nullptr) {
        removeAll(group_->members, this);
        dissolve(group_);
    }
    for (PeerConnectorBase* peer : peers_) {
        if (peer == this)
            continue;
        peer->leaveGroup();
        removeAll(peer->peers_, this);
    }
}

bool PeerConnectorBase::connectTo(Connectable& other)
{
    return connectLabelled(other, Label());
}

bool PeerConnectorBase::connectLabelled(Connectable& other, const Label& label)
{
    PeerConnectorBase* peer = other.asPeerConnector();
    if (peer == nullptr)
        return false;
    bool connected = false;
    if (interceptConnect(other, label, connected))
        return connected;
    if (typeid(*this) != typeid(*peer))
        return false;
    addPeer(peer);
    peer->addPeer(this);
    return true;
}

bool PeerConnectorBase::canConnect(Connectable& other)
{
    const PeerConnectorBase* peer = other.asPeerConnector();
    return peer != nullptr && typeid(*this) == typeid(*peer);
}

bool PeerConnectorBase::disconnectFrom(Connectable& other)
{
    PeerConnectorBase* peer = other.asPeerConnector();
    if (peer == nullptr)
        return false;
    if (Interceptor* interceptor = getInterceptor())
        if (interceptor->onDisconnect(*this, other))
            return true;
    leaveGroup();
    removeAll(peers_, peer);
    peer->leaveGroup();
    removeAll(peer->peers_, this);
    return true;
}

void PeerConnectorBase::disconnectAll()
{
    if (Interceptor* interceptor = getInterceptor())
        interceptor->onDisconnectAll(*this);
    leaveGroup();
    std::vector<PeerConnectorBase*> peers;
    peers.swap(peers_);
    for (PeerConnectorBase* peer : peers) {
        peer->leaveGroup();
        removeAll(peer->peers_, this);
    }
}

void PeerConnectorBase::dump()
{
    std::ostream& os = std::cout;
    os << "PeerConnector: " << getHierarchicalName() << "(" << dynamic_cast<const void*>(this)
       << "), connected to " << peers_.size() << " peers";
    if (peers_.empty()) {
        os << std::endl;
    } else {
        os << ": " << std::endl;
        for (const PeerConnectorBase* peer : peers_)
            os << "    " << peer->getHierarchicalName() << std::endl;
    }
    if (group_ != nullptr) {
        os << "  Peer Group @" << static_cast<const void*>(group_) << std::endl;
        for (const PeerConnectorBase* member : group_->members)
            os << "    " << member->getHierarchicalName() << std::endl;
    }
    const CallSet* cached = getCachedActiveBehaviourList();
    if (cached != nullptr)
        os << "  Active behaviour list: " << static_cast<const void*>(cached) << " ("
           << cached->normalCalls.size() << " normal behaviours and " << cached->callIdCalls.size()
           << " call id behaviours)" << std::endl;
    else
        os << "  NULL active behaviour list" << std::endl;
    os << "  " << getOwnBindings().normalCalls.size() << " normal local bindings" << std::endl;
    os << "  " << getOwnBindings().callIdCalls.size() << " call id local bindings" << std::endl;
    os << "  " << getDefaultBindings().normalCalls.size() << " default bindings" << std::endl;
}

void PeerConnectorBase::onCallAdded(const BehaviourCall&) { leaveGroup(); }
void PeerConnectorBase::onCallRemoved(const BehaviourCall&) { leaveGroup(); }
void PeerConnectorBase::onForwardingAdded(const BehaviourCall&) { leaveGroup(); }
void PeerConnectorBase::onForwardingRemoved(const BehaviourCall&) { leaveGroup(); }

const CallSet* PeerConnectorBase::getActiveBehaviourList()
{
    if (group_ == nullptr)
        join(new Group);
    Group* group = group_;
    if (!group->valid) {
        group->calls.clear();
        for (const PeerConnectorBase* member : group->members)
            group->calls.append(member->getOwnBindings());
        group->valid = true;
    }
    return &group->calls;
}

std::vector<PeerConnectorBase*> PeerConnectorBase::getGroupMembers() const
{
    return group_ != nullptr ? group_->members : std::vector<PeerConnectorBase*>();
}

void PeerConnectorBase::addPeer(PeerConnectorBase* peer)
{
    leaveGroup();
    peers_.push_back(peer);
}

void PeerConnectorBase::leaveGroup()
{
    if (group_ != nullptr)
        dissolve(group_);
    else
        activeBehavioursChanged();
}

void PeerConnectorBase::join(Group* group)
{
    if (group_ == group)
        return;
    if (group_ != nullptr)
        dissolve(group_);
    group->members.push_back(this);
    group->valid = false;
    group_ = group;
    for (PeerConnectorBase* peer : peers_)
        peer->join(group);
}

void PeerConnectorBase::dissolve(Group* group)
{
    std::vector<PeerConnectorBase*> members;
    members.swap(group->members);
    group->valid = false;
    for (PeerConnectorBase* member : members) {
        member->group_ = nullptr;
        member->activeBehavioursChanged();
    }
    delete group;
}

} // namespace ke
