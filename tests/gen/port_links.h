/*
 * Answers whether ports are connected by looking at the connectors behind their behaviours,
 * without calling any of them. One function compares two ports behaviour by behaviour, the other
 * asks whether a single port has a link to anything. Both split on the connector's type, since
 * directed connectors keep separate lists for each direction while peers keep a peer list and a
 * group. Neither changes the ports.
 */
#pragma once
// Whether two ports are linked, read from their behaviours' connectors:
// directed connections either way, or peers of one net.

#include <algorithm>
#include <cstddef>

#include "framework/directed_connector_base.h"
#include "framework/peer_connector_base.h"
#include "framework/port.h"

namespace gentest {

// True when some behaviour of `a` is linked with the same-named one of `b`;
// `all` asks for every behaviour.
inline bool portsLinked(ke::Port& a, ke::Port& b, bool all = false)
{
    std::size_t linked = 0;
    for (std::size_t i = 0; i < a.getBehaviourCount(); ++i) {
        ke::ConnectorBase* mine = a.getBehaviourConnector(i);
        // Behaviours are paired by name, so their order in the two ports may differ; one that `b`
        // lacks counts as not linked.
        ke::ConnectorBase* theirs = b.findBehaviour(a.getBehaviourName(i));
        bool found = false;
        if (theirs != nullptr && mine->asDirectedConnector() != nullptr) {
            const ke::DirectedConnectorBase* d = mine->asDirectedConnector();
            const auto& to = d->getConnectedTo();
            const auto& from = d->getConnectedFrom();
            found = std::find(to.begin(), to.end(), theirs->asDirectedConnector()) != to.end() ||
                    std::find(from.begin(), from.end(), theirs->asDirectedConnector()) != from.end();
        } else if (theirs != nullptr && mine->asPeerConnector() != nullptr) {
            const auto& peers = mine->asPeerConnector()->getPeers();
            const auto members = mine->asPeerConnector()->getGroupMembers();
            found = std::find(peers.begin(), peers.end(), theirs->asPeerConnector()) != peers.end() ||
                    std::find(members.begin(), members.end(), theirs->asPeerConnector()) != members.end();
        }
        if (found)
            ++linked;
    }
    // With three behaviours of which two are linked, the default answers true and `all` answers
    // false. A port without behaviours gives true under `all`, since 0 equals 0.
    return all ? linked == a.getBehaviourCount() : linked > 0;
}

inline bool portHasLinks(ke::Port& port)
{
    for (std::size_t i = 0; i < port.getBehaviourCount(); ++i) {
        ke::ConnectorBase* c = port.getBehaviourConnector(i);
        if (const ke::DirectedConnectorBase* d = c->asDirectedConnector()) {
            if (!d->getConnectedTo().empty() || !d->getConnectedFrom().empty())
                return true;
        } else if (c->asPeerConnector() != nullptr &&
                   (c->asPeerConnector()->isGrouped() || !c->asPeerConnector()->getPeers().empty())) {
            return true;
        }
    }
    return false;
}

} // namespace gentest
