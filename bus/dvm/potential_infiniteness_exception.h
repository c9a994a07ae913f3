#pragma once
// Thrown when a DVM discovery or forwarding runs in a circle; every level
// it passes adds its node, and the outermost prints the list.

#include <ostream>
#include <vector>

class DVMNode;

namespace DVM {

class potential_infiniteness_exception {
public:
    void addNode(DVMNode* node) { nodes_.push_back(node); }
    const std::vector<DVMNode*>& nodes() const { return nodes_; }
    // "Potential infinite loop involving nodes:-" and a line per node.
    void print(std::ostream& out) const;

private:
    std::vector<DVMNode*> nodes_;
};

} // namespace DVM
