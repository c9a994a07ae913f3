#pragma once
// The process-wide registry of the bus topology: every live node, every
// link ever made, the nodes standing in for unanswered probes, the walks in
// progress and the bus-map event handlers. Shared by every module under the
// key "class pv::BusMapSingleton" and never destroyed.

#include "bus/bus_link.h"
#include "bus/bus_node.h"

#include <cstdint>
#include <set>
#include <vector>

namespace pv {

class BusMapSingleton {
public:
    // Bus-map events.
    enum Event : uint32_t {
        eventDiscover = 0,
        eventConsolidate = 1,
        eventDiscoveryFinished = 2,
        eventExitRequested = 3,
        eventError = 4,
        eventWarning = 5,
        eventFullDiscovery = 6,
        eventFullDiscoveryOnce = 7,
    };

    static BusMapSingleton* instance();

    // True when the request being handled by `node` is a discovery probe;
    // the first node the probe reaches becomes the innermost link's slave.
    static bool recordHop(BusNode* node);
    // Offers the event to the handlers and runs what follows it.
    static void report(uint32_t event, const char* text);
    static void deny(uint32_t event);
    static uint32_t nodeCount();
    static BusNode* nodeAt(uint32_t index);
    static void removeNode(BusNode* node);
    // Prunes the node list, then merges the nodes of kinds 6 and 7 that
    // share a name.
    static void consolidate();
    // Keeps, in their order, the nodes that discovered a node or were
    // discovered by one; the others only leave the list.
    static void prune(std::vector<BusNode*>& nodes);

    std::vector<BusNode*> nodes;
    std::vector<BusLink*> links;
    std::vector<BusNode*> placeholders;
    std::vector<BusLink*> walkStack;
    uint8_t expectHop = 0;
    std::vector<BusNode::Handler*> handlers;
    uint8_t fullDiscoveryDone = 0;
    std::set<uint32_t> denied;

private:
    // Offers one event; answers the acceptance of the last handler asked.
    bool offer(uint32_t event, const char* text);
    void mergeByName(uint32_t kind);
};

} // namespace pv
