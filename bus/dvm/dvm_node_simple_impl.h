#pragma once
// A DVM routing node (least form): its arcs, the up-stream and down-stream
// neighbour lists that discovery fills through its two visitors, the
// discovery paths and selective forwarding by port identifier. The port-set
// forwarding, the trace source and printing belong to DVM routing.

#include "bus/dvm/downstream_visitor.h"
#include "bus/dvm/dvm_node.h"
#include "bus/dvm/dvm_node_arc.h"
#include "bus/dvm/upstream_visitor.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ke {
class ComponentTrace;
}

class DVMNodeSimpleImpl : public DVMNode {
public:
    struct record_t {
        DVMNode* node;
        uint32_t portSet;
        uint32_t arcId;
        uint32_t portId;
    };

    // One direction's neighbours and discovery path.
    class stream_t {
    public:
        explicit stream_t(DVMNodeSimpleImpl* owner) : nameOwner(owner) {}
        void record(DVMNode* node, uint32_t arcId);
        std::vector<record_t> records;
        std::vector<std::pair<uint32_t, uint32_t>> path; // (port set, port id)
        uint32_t pathLimit = 10;
        DVMNodeSimpleImpl* nameOwner;
    };
    class upstream_t : public stream_t, public DVM::UpstreamVisitor {
    public:
        using stream_t::stream_t;
        void visit(DVMNode* node, uint32_t arcId) override { record(node, arcId); }
        const std::string& getName() const override { return nameOwner->getName(); }
    };
    class downstream_t : public stream_t, public DVM::DownstreamVisitor {
    public:
        using stream_t::stream_t;
        void visit(DVMNode* node, uint32_t arcId) override { record(node, arcId); }
        const std::string& getName() const override { return nameOwner->getName(); }
    };

    explicit DVMNodeSimpleImpl(const std::string& name);
    ~DVMNodeSimpleImpl() override;

    DVMNodeArc* getArc(uint32_t arcId) override;
    void registerWithDownstreamVisitor(DVM::DownstreamVisitor* visitor, uint32_t arcId) override
    {
        visitor->visit(this, arcId);
    }
    void registerWithUpstreamVisitor(DVM::UpstreamVisitor* visitor, uint32_t arcId) override
    {
        visitor->visit(this, arcId);
    }
    const std::string& getName() const override { return name_; }
    void reset() override {}
    void print(std::ostream& out, const std::string& indent) override;
    DVM::error_response_t handleDVMMessageFromDownstream(DVMNode* sender, uint32_t arcId,
                                                         DVM::Message* message) override;
    DVM::error_response_t handleDVMMessageFromUpstream(DVMNode* sender, uint32_t arcId,
                                                       DVM::Message* message) override;

    void setName(const std::string& name) { name_ = name; }
    virtual DVM::error_response_t handleDVMMessageLocally(DVMNode*, uint32_t, DVM::Message*)
    {
        return DVM::error_response_ok;
    }
    // Element portId is set for every record of the side.
    virtual std::vector<bool> getPortIds(bool upstream);
    // The 11th nested push on one side throws
    // DVM::potential_infiniteness_exception (the pair stays pushed).
    virtual DVM::DownstreamVisitor* pushDownstreamPath(uint32_t portSet, uint32_t portId);
    virtual DVM::UpstreamVisitor* pushUpstreamPath(uint32_t portSet, uint32_t portId);
    // True when pairs remain.
    virtual bool popDownstreamPath();
    virtual bool popUpstreamPath();
    virtual DVM::error_response_t sendDVMMessageUpstream(DVM::Message* message, const std::vector<bool>& portIds,
                                                         DVMNode* leaveOut);
    virtual DVM::error_response_t sendDVMMessageDownstream(DVM::Message* message, const std::vector<bool>& portIds,
                                                           DVMNode* leaveOut);

    // Trace sources belong to DVM routing; the least form keeps none.
    void attachTrace(ke::ComponentTrace* trace) { (void)trace; }
    bool traceActive() const { return false; }

    upstream_t upstream;
    downstream_t downstream;

private:
    std::string name_;
    std::vector<std::unique_ptr<DVMNodeArc>> arcs_;
};
