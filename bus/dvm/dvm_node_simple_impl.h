#pragma once
// A DVM routing node: its arcs, the up-stream and down-stream neighbour
// lists that discovery fills through the node's two visitors, the
// discovery paths, forwarding (by port-set mask or by port identifier) and
// loop detection. Records are only ever added; a reset keeps them.

#include "bus/dvm/downstream_visitor.h"
#include "bus/dvm/dvm_node_arc.h"
#include "bus/dvm/dvm_node_simple.h"
#include "bus/dvm/upstream_visitor.h"

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ke {
class ComponentTrace;
}

class DVMNodeSimpleImpl : public DVMNodeSimple {
public:
    struct record_t {
        DVMNode* node;
        uint32_t portSet;
        uint32_t arcId;  // the arc the neighbour registered through
        uint32_t portId; // the port identifier of the discovery that found it
    };

    // What both directions share: the neighbours and the discovery path.
    class undired_base_stream_t {
    public:
        // The name the visitor gives: its owning node's, or ownName.
        const std::string& streamName() const { return nameOwner != nullptr ? nameOwner->getName() : ownName; }
        // A known node and arc widen their port set by the path's top pair.
        void record(DVMNode* node, uint32_t arcId);

        std::vector<record_t> records;
        std::vector<std::pair<uint32_t, uint32_t>> path; // (port set, port id)
        uint32_t pathLimit = 10;
        std::string ownName = "<unknown-parent-node>";
        DVMNode* nameOwner = nullptr;
    };

    // Direction 0 forwards upstream (to the neighbours' downstream
    // handlers), 1 downstream.
    template <int Direction>
    class base_stream_t : public undired_base_stream_t {
    public:
        explicit base_stream_t(DVMNodeSimple* streamOwner) : owner(streamOwner) {}

        // Records whose port set meets the mask.
        DVM::error_response_t send(DVM::Message* message, uint32_t portSetMask, DVMNode* leaveOut);
        // Records whose port identifier is set in the vector.
        DVM::error_response_t send(DVM::Message* message, const std::vector<bool>& portIds, DVMNode* leaveOut);

        int depth = 0;
        int depthLimit = 128;
        DVMNodeSimple* owner;

    private:
        template <class Selector>
        DVM::error_response_t sendSelected(DVM::Message* message, const Selector& selected, DVMNode* leaveOut);
        void traceVisit(DVMNode* node, uint32_t arcId) const;

    protected:
        void visitNode(DVMNode* node, uint32_t arcId)
        {
            if (owner->traceActive)
                traceVisit(node, arcId);
            record(node, arcId);
        }
    };

    class upstream_t : public base_stream_t<0>, public DVM::UpstreamVisitor {
    public:
        using base_stream_t<0>::base_stream_t;
        void visit(DVMNode* node, uint32_t arcId) override { visitNode(node, arcId); }
        const std::string& getName() const override { return streamName(); }
    };
    class downstream_t : public base_stream_t<1>, public DVM::DownstreamVisitor {
    public:
        using base_stream_t<1>::base_stream_t;
        void visit(DVMNode* node, uint32_t arcId) override { visitNode(node, arcId); }
        const std::string& getName() const override { return streamName(); }
    };

    explicit DVMNodeSimpleImpl(const std::string& name);
    ~DVMNodeSimpleImpl() override;

    DVMNodeArc* getArc(uint32_t arcId) override;
    void registerWithDownstreamVisitor(DVM::DownstreamVisitor* visitor, uint32_t arcId) override;
    void registerWithUpstreamVisitor(DVM::UpstreamVisitor* visitor, uint32_t arcId) override;
    // Traces; the lists, arcs and paths stay.
    void reset() override;
    void print(std::ostream& out, const std::string& indent) override;
    DVM::error_response_t handleDVMMessageFromDownstream(DVMNode* sender, uint32_t arcId,
                                                         DVM::Message* message) override;
    DVM::error_response_t handleDVMMessageFromUpstream(DVMNode* sender, uint32_t arcId,
                                                       DVM::Message* message) override;

    std::vector<bool> getPortIds(bool upstream) override;
    DVM::error_response_t sendDVMMessage(DVM::Message* message, DVMNode* leaveOut) override;
    DVM::DownstreamVisitor* pushDownstreamPath(uint32_t portSet, uint32_t portId) override;
    DVM::UpstreamVisitor* pushUpstreamPath(uint32_t portSet, uint32_t portId) override;
    bool popDownstreamPath() override;
    bool popUpstreamPath() override;

    virtual DVM::error_response_t sendDVMMessageUpstream(DVM::Message* message, const std::vector<bool>& portIds,
                                                         DVMNode* leaveOut);
    virtual DVM::error_response_t sendDVMMessageDownstream(DVM::Message* message, const std::vector<bool>& portIds,
                                                           DVMNode* leaveOut);

    // Declares and registers the trace source with the component trace
    // (when given) and mirrors its activation into traceActive.
    void attachTrace(ke::ComponentTrace* trace);

    // "Potential infinite loop involving nodes:-" and a line per node, in
    // list order (the deepest level first).
    static void printLoop(const std::vector<DVMNode*>& nodes, std::ostream& out);

    upstream_t upstream;
    downstream_t downstream;
    std::vector<std::unique_ptr<DVMNodeArc>> arcs;

private:
    void traceSending();
};
