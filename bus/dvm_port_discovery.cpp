/*
 * Runs discovery out of a bus port and binds a node's arcs to answer discovery arriving at one. A
 * step pushes a path level on the node, hands the visitor it gets to the port's connector and pops
 * the level. The port ids the node gathered then replace the caller's arc vector.
 */
#include "bus/dvm_port_discovery.h"

#include "bus/bus.h"
#include "bus/dvm/dvm_node_simple_impl.h"
#include "bus/dvm/potential_infiniteness_exception.h"

#include <algorithm>
#include <iostream>
#include <sstream>

namespace pv {

namespace {

// Opens a level, calls the behaviour, closes the level exactly once; a loop
// is passed outwards and printed at the outermost level.
template <class Visitor, class Connector, class Push, class Pop>
void discoveryStep(DVMNodeSimpleImpl& node, Connector& behaviour, bool upstream, int id, Push push, Pop pop)
{
    // Leaving before the push means there is no level to pop.
    if (behaviour.isUnbound())
        return;
    const uint32_t portSet = dvmPortSet(id);
    if (node.traceActive)
        node.fireTrace(dvmDiscoveryTraceText(node.getName(), upstream, id, portSet));
    try {
        // The push sits inside the try, so one that throws is still followed by a pop.
        Visitor* visitor = (node.*push)(portSet, static_cast<uint32_t>(id));
        behaviour(visitor);
    } catch (DVM::potential_infiniteness_exception& loop) {
        loop.addNode(&node);
        // A true answer means an outer level is still open. The loop is caught by reference, so
        // the rethrown object carries the node just added.
        if ((node.*pop)())
            throw;
        DVMNodeSimpleImpl::printLoop(loop.nodes(), std::cerr);
        return;
    } catch (...) {
        (node.*pop)();
        throw;
    }
    (node.*pop)();
}

void keep(std::vector<bool>& arcs, std::vector<bool> found)
{
    // A vector such as {false, false} becomes empty, so callers can test for arcs with empty().
    if (std::find(found.begin(), found.end(), true) == found.end())
        found.clear();
    arcs.swap(found);
}

} // namespace

std::string dvmDiscoveryTraceText(const std::string& nodeName, bool upstream, int id, uint32_t portSet)
{
    std::ostringstream text;
    text << nodeName << ": ";
    if (upstream)
        text << "discovering up-stream ports";
    else
        text << "discovering down-stream ports for port_id '" << id << "' and port_set '0x" << std::hex << portSet
             << std::dec;
    return text.str();
}

void bindDownstreamChildDiscovery(DVMNodeSimpleImpl& node, Bus& port, uint32_t arcId)
{
    port.discoverDownstreamChildDVMNodes.bind<&DVMNodeArc::registerWithDownstreamVisitor>(node.getArc(arcId));
}

void bindUpstreamParentDiscovery(DVMNodeSimpleImpl& node, Bus& port, uint32_t arcId)
{
    port.discoverUpstreamParentDVMNodes.bind<&DVMNodeArc::registerWithUpstreamVisitor>(node.getArc(arcId));
}

void discoverUpstreamPorts(DVMNodeSimpleImpl& node, Bus& port, int id, std::vector<bool>& arcs)
{
    discoveryStep<DVM::UpstreamVisitor>(node, port.discoverUpstreamParentDVMNodes, true, id,
                                        &DVMNodeSimpleImpl::pushUpstreamPath, &DVMNodeSimpleImpl::popUpstreamPath);
    // An exception that leaves the step skips this, and arcs keeps its old contents. After an
    // unbound port or a loop printed here it is still replaced.
    keep(arcs, node.getPortIds(true));
}

void discoverDownstreamPorts(DVMNodeSimpleImpl& node, Bus& port, int id, std::vector<bool>& arcs)
{
    discoveryStep<DVM::DownstreamVisitor>(node, port.discoverDownstreamChildDVMNodes, false, id,
                                          &DVMNodeSimpleImpl::pushDownstreamPath,
                                          &DVMNodeSimpleImpl::popDownstreamPath);
    keep(arcs, node.getPortIds(false));
}

} // namespace pv
