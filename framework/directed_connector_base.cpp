#include "framework/directed_connector_base.h"

#include <algorithm>
#include <iostream>
#include <typeinfo>

namespace ke {

namespace {

// Removes up to `count` entries equal to `item` (all of them by default).
void removeEntries(ConnectionList<DirectedConnectorBase*>& list, DirectedConnectorBase* item,
                   std::size_t count = static_cast<std::size_t>(-1))
{
    for (auto it = list.begin(); it != list.end() && count > 0;) {
        if (*it == item) {
            it = list.erase(it);
            --count;
        } else {
            ++it;
        }
    }
}

void dumpNames(std::ostream& os, const ConnectionList<DirectedConnectorBase*>& list)
{
    if (list.empty()) {
        os << std::endl;
        return;
    }
    os << ": " << std::endl;
    for (const DirectedConnectorBase* entry : list)
        os << "    " << entry->getHierarchicalName() << std::endl;
}

} // namespace

DirectedConnectorBase::DirectedConnectorBase(unsigned kind) : InvokeBase(this), kind_(kind) {}

DirectedConnectorBase::~DirectedConnectorBase()
{
    // The typed connector has normally left everything already; otherwise
    // unlink from the partners, which are alive and drop their targets.
    detachFromPartners();
}

bool DirectedConnectorBase::connectTo(Connectable& other)
{
    return connectLabelled(other, Label());
}

bool DirectedConnectorBase::connectLabelled(Connectable& other, const Label& label)
{
    DirectedConnectorBase* target = other.asDirectedConnector();
    if (target == nullptr)
        return false;
    bool connected = false;
    if (interceptConnect(other, label, connected))
        return connected;
    if (!isCompatible(*target))
        return false;
    connectedTo_.push_back(target);
    target->connectedFrom_.push_back(this);
    invalidateAfterConnection(*target);
    return true;
}

bool DirectedConnectorBase::canConnect(Connectable& other)
{
    const DirectedConnectorBase* target = other.asDirectedConnector();
    return target != nullptr && isCompatible(*target);
}

bool DirectedConnectorBase::disconnectFrom(Connectable& other)
{
    DirectedConnectorBase* target = other.asDirectedConnector();
    if (target == nullptr)
        return false;
    if (Interceptor* interceptor = getInterceptor())
        if (interceptor->onDisconnect(*this, other))
            return true;
    std::size_t links = static_cast<std::size_t>(std::count(connectedTo_.begin(), connectedTo_.end(), target));
    removeEntries(connectedTo_, target);
    removeEntries(target->connectedFrom_, this, links);
    invalidateAfterConnection(*target);
    return true;
}

void DirectedConnectorBase::disconnectAll()
{
    if (Interceptor* interceptor = getInterceptor())
        interceptor->onDisconnectAll(*this);
    detachFromPartners();
    if (!local_)
        invalidate();
}

void DirectedConnectorBase::detachFromPartners()
{
    Partners masters;
    Partners slaves;
    masters.swap(connectedFrom_);
    slaves.swap(connectedTo_);
    for (DirectedConnectorBase* master : masters) {
        removeEntries(master->connectedTo_, this);
        if (kind_ == SlaveKind && !master->local_)
            master->invalidate();
    }
    for (DirectedConnectorBase* slave : slaves) {
        removeEntries(slave->connectedFrom_, this);
        if (kind_ == MasterKind && !slave->local_)
            slave->invalidate();
    }
}

void DirectedConnectorBase::dump()
{
    std::ostream& os = std::cout;
    os << (kind_ == MasterKind ? "MasterConnector: " : "SlaveConnector:  ") << getHierarchicalName() << "("
       << dynamic_cast<const void*>(this) << "), " << (local_ ? "local" : "not local") << ", connected to "
       << connectedTo_.size() << " slaves";
    dumpNames(os, connectedTo_);
    os << "  connected from " << connectedFrom_.size() << " masters";
    dumpNames(os, connectedFrom_);
    const CallSet* cached = getCachedActiveBehaviourList();
    os << "Active behaviour list @" << static_cast<const void*>(cached) << ": ";
    if (cached != nullptr) {
        os << cached->normalCalls.size() << " normal behaviours" << std::endl;
        os << cached->callIdCalls.size() << " call id behaviours" << std::endl;
    } else {
        os << "0 behaviours" << std::endl;
    }
    os << getOwnBindings().normalCalls.size() << " normal precall bindings" << std::endl;
    os << getOwnBindings().callIdCalls.size() << " call id precall bindings" << std::endl;
}

// The precall bindings that the active list starts with are the own
// bindings themselves, so a change of them only needs the invalidation.
void DirectedConnectorBase::onCallAdded(const BehaviourCall&) { invalidate(); }
void DirectedConnectorBase::onCallRemoved(const BehaviourCall&) { invalidate(); }
void DirectedConnectorBase::onForwardingAdded(const BehaviourCall&) { invalidate(); }
void DirectedConnectorBase::onForwardingRemoved(const BehaviourCall&) { invalidate(); }

const CallSet* DirectedConnectorBase::getActiveBehaviourList()
{
    if (valid_)
        return &active_;
    if (computing_) {
        // Met again while its own list is being gathered (a cycle in the
        // wiring): it contributes nothing a second time.
        static const CallSet none;
        return &none;
    }
    computing_ = true;
    active_.clear();
    active_.append(getOwnBindings());
    if (!local_)
        for (DirectedConnectorBase* source : sources())
            if (const CallSet* set = source->getActiveBehaviourList())
                active_.append(*set);
    computing_ = false;
    valid_ = true;
    return &active_;
}

void DirectedConnectorBase::setLocal(bool local)
{
    local_ = local;
    invalidate();
    if (Interceptor* interceptor = getInterceptor())
        interceptor->onSetLocal(*this, local);
}

bool DirectedConnectorBase::isCompatible(const DirectedConnectorBase& other) const
{
    return kind_ == other.kind_ && typeid(*this) == typeid(other);
}

void DirectedConnectorBase::invalidate()
{
    if (!valid_)
        return;
    valid_ = false;
    for (DirectedConnectorBase* dependant : dependants())
        if (!dependant->local_)
            dependant->invalidate();
    activeBehavioursChanged();
}

void DirectedConnectorBase::invalidateAfterConnection(DirectedConnectorBase& other)
{
    if (kind_ == SlaveKind) {
        if (!local_)
            invalidate();
    } else if (!other.local_) {
        other.invalidate();
    }
}

} // namespace ke
