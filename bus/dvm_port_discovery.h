#pragma once
// How a DVM node works with a bus port: answering discovery that arrives at
// the port through the node's arc, and running discovery out of the port,
// keeping the arcs found as a bit vector of port identifiers.

#include <cstdint>
#include <string>
#include <vector>

class DVMNodeSimpleImpl;

namespace pv {

class Bus;

// The port set of a port id (0 to 31).
inline uint32_t dvmPortSet(int id) { return 1u << static_cast<uint32_t>(id); }
// The text a discovery out of a port traces.
std::string dvmDiscoveryTraceText(const std::string& nodeName, bool upstream, int id, uint32_t portSet);

void bindDownstreamChildDiscovery(DVMNodeSimpleImpl& node, Bus& port, uint32_t arcId);
void bindUpstreamParentDiscovery(DVMNodeSimpleImpl& node, Bus& port, uint32_t arcId);
// `arcs` is replaced by what the node found on that side, emptied when no
// bit is set.
void discoverUpstreamPorts(DVMNodeSimpleImpl& node, Bus& port, int id, std::vector<bool>& arcs);
void discoverDownstreamPorts(DVMNodeSimpleImpl& node, Bus& port, int id, std::vector<bool>& arcs);

} // namespace pv
