#pragma once
// The DVM routing node interface.

#include "bus/dvm/dvm_message.h"
#include "bus/dvm/error_response.h"

#include <cstdint>
#include <ostream>
#include <string>

namespace DVM {
class DownstreamVisitor;
class UpstreamVisitor;
} // namespace DVM

class DVMNodeArc;

class DVMNode {
public:
    virtual DVMNodeArc* getArc(uint32_t arcId) = 0;
    virtual void registerWithDownstreamVisitor(DVM::DownstreamVisitor* visitor, uint32_t arcId) = 0;
    virtual void registerWithUpstreamVisitor(DVM::UpstreamVisitor* visitor, uint32_t arcId) = 0;
    virtual const std::string& getName() const = 0;
    virtual void reset() = 0;
    virtual void print(std::ostream& out, const std::string& indent) = 0;
    virtual DVM::error_response_t handleDVMMessageFromDownstream(DVMNode* sender, uint32_t arcId,
                                                                 DVM::Message* message) = 0;
    virtual DVM::error_response_t handleDVMMessageFromUpstream(DVMNode* sender, uint32_t arcId,
                                                               DVM::Message* message) = 0;
    virtual DVMNode* getNode() { return this; }
    virtual ~DVMNode() = default;
};
