#pragma once
// Thrown by value when a DVM discovery or forwarding chain grows too deep;
// every level it passes appends its node, and the outermost prints the
// list (DVMNodeSimpleImpl::printLoop).

#include <vector>

class DVMNode;

namespace DVM {

class potential_infiniteness_exception {
public:
    void addNode(DVMNode* node) { nodes_.push_back(node); }
    const std::vector<DVMNode*>& nodes() const { return nodes_; }

private:
    std::vector<DVMNode*> nodes_;
};

} // namespace DVM
