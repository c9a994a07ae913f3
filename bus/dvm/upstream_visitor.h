#pragma once
// Collects the nodes above a port during up-stream DVM discovery.

#include <cstdint>
#include <string>

class DVMNode;

namespace DVM {

class UpstreamVisitor {
public:
    virtual ~UpstreamVisitor() = default;
    virtual void visit(DVMNode* node, uint32_t arcId) = 0;
    virtual const std::string& getName() const = 0;
};

} // namespace DVM
