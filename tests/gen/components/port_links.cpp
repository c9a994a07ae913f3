/*
 * Answers link questions about ports by walking their behaviours and reading the connector lists
 * behind each one. portsLinked looks up the behaviour of the same name in b, then searches the
 * lists held by a's connector, so the links are read from a's side. portHasLinks needs no partner
 * port and stops at the first behaviour with a link.
 */
#include "port_links.h"

#include "framework/directed_connector_base.h"
#include "framework/peer_connector_base.h"

#include <algorithm>

bool portsLinked(ke::Port& a, ke::Port& b, bool all)
{
    std::size_t linked = 0;
    for (std::size_t i = 0; i < a.getBehaviourCount(); ++i) {
        ke::ConnectorBase* mine = a.getBehaviourConnector(i);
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
    // With all set, a port without behaviours gives 0 == 0 and counts as linked; without it, the
    // same port does not.
    return all ? linked == a.getBehaviourCount() : linked > 0;
}

bool portHasLinks(ke::Port& port)
{
    for (std::size_t i = 0; i < port.getBehaviourCount(); ++i) {
        ke::ConnectorBase* c = port.getBehaviourConnector(i);
        if (const ke::DirectedConnectorBase* d = c->asDirectedConnector()) {
            if (!d->getConnectedTo().empty() || !d->getConnectedFrom().empty())
                return true;
        } else if (const ke::PeerConnectorBase* p = c->asPeerConnector()) {
            // Belonging to a group counts as a link even when the peer list is empty.
            if (p->isGrouped() || !p->getPeers().empty())
                return true;
        }
    }
    return false;
}
