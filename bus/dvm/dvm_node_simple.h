#pragma once
// The common DVM node: a name, the port-set mask of forwarded messages and
// the "DVM_Message" trace source. Trace texts are built only while the
// mirrored traceActive flag is set, so that a message crosses a node
// without formatting when nobody listens.

#include "bus/dvm/dvm_node.h"
#include "framework/trace/trace_fixed_length_string.h"
#include "framework/trace/trace_source_t.h"

#include <cstdint>
#include <string>
#include <vector>

namespace DVM {
class DownstreamVisitor;
class UpstreamVisitor;
} // namespace DVM

class DVMNodeSimple : public DVMNode {
public:
    class trace_target_dvm_t : public trace_source_t<void (*)(trace_fixed_length_string<1024>)> {
    public:
        void declareFields() override;
    };

    explicit DVMNodeSimple(const std::string& nodeName) : name(nodeName) {}
    ~DVMNodeSimple() override;

    const std::string& getName() const override { return name; }

    virtual void setName(const std::string& nodeName) { name = nodeName; }
    // What a derived node does with a message before it is forwarded.
    virtual DVM::error_response_t handleDVMMessageLocally(DVMNode* sender, uint32_t arcId, DVM::Message* message);
    // Element portId is set for every record of the side; as long as the
    // largest such identifier plus one.
    virtual std::vector<bool> getPortIds(bool upstream) = 0;
    // Upstream, then downstream, selected by portSetMask, leaving out one
    // node (may be null).
    virtual DVM::error_response_t sendDVMMessage(DVM::Message* message, DVMNode* leaveOut) = 0;
    // More than 10 nested pushes on one side throw
    // DVM::potential_infiniteness_exception; the pair stays pushed.
    virtual DVM::DownstreamVisitor* pushDownstreamPath(uint32_t portSet, uint32_t portId) = 0;
    virtual DVM::UpstreamVisitor* pushUpstreamPath(uint32_t portSet, uint32_t portId) = 0;
    // True when pairs remain.
    virtual bool popDownstreamPath() = 0;
    virtual bool popUpstreamPath() = 0;

    // Fires the text on the trace source; callers test traceActive first.
    void fireTrace(const std::string& text);

    uint32_t portSetMask = 0xFFFFFFFFu;
    trace_target_dvm_t traceSource;
    uint8_t traceActive = 0;
    std::string name;
};
