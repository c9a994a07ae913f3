#pragma once
// The handle of one arc of a DVM node, bound to a port's discovery
// behaviours: a visitor arriving through it registers the node for the arc.

#include "bus/dvm/dvm_node.h"

#include <cstdint>

class DVMNodeArc {
public:
    DVMNodeArc(DVMNode* owner, uint32_t id) : node(owner), arcId(id) {}

    void registerWithDownstreamVisitor(DVM::DownstreamVisitor* visitor) { node->registerWithDownstreamVisitor(visitor, arcId); }
    void registerWithUpstreamVisitor(DVM::UpstreamVisitor* visitor) { node->registerWithUpstreamVisitor(visitor, arcId); }
    uint32_t getArcId() const { return arcId; }

    DVMNode* node;
    uint32_t arcId;
};
