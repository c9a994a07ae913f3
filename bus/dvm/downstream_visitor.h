#pragma once
// Collects the nodes below a port during down-stream DVM discovery.

#include <cstdint>
#include <string>

class DVMNode;

namespace DVM {

class DownstreamVisitor {
public:
    virtual ~DownstreamVisitor() = default;
    virtual void visit(DVMNode* node, uint32_t arcId) = 0;
    virtual const std::string& getName() const = 0;
};

} // namespace DVM
