#include "bus/dvm/dvm_node_simple_impl.h"

#include "bus/dvm/potential_infiniteness_exception.h"
#include "framework/text/stream_format_guard.h"
#include "framework/trace/component_trace.h"

#include <algorithm>
#include <iomanip>
#include <iostream>
#include <sstream>

namespace {

struct ByMask {
    uint32_t mask;
    bool operator()(const DVMNodeSimpleImpl::record_t& r) const { return (r.portSet & mask) != 0; }
};

struct ByPortId {
    const std::vector<bool>& ids;
    bool operator()(const DVMNodeSimpleImpl::record_t& r) const { return r.portId < ids.size() && ids[r.portId]; }
};

bool sameNode(DVMNode* a, DVMNode* b) { return a->getNode() == b->getNode(); }

} // namespace

void DVMNodeSimpleImpl::undired_base_stream_t::record(DVMNode* node, uint32_t arcId)
{
    const std::pair<uint32_t, uint32_t> top = path.empty() ? std::make_pair(0u, 0u) : path.back();
    for (record_t& known : records) {
        if (sameNode(known.node, node) && known.arcId == arcId) {
            known.portSet |= top.first;
            return;
        }
    }
    records.push_back(record_t{node, top.first, arcId, top.second});
}

template <int Direction>
void DVMNodeSimpleImpl::base_stream_t<Direction>::traceVisit(DVMNode* node, uint32_t arcId) const
{
    std::ostringstream text;
    text << streamName() << ": "
         << (Direction == 1 ? "discovered a downstream node " : "discovered an upstream node ") << node->getName()
         << (Direction == 1 ? " received via a DVM::DownstreamVisitor with "
                            : " received via a DVM::UpstreamVisitor with ");
    DVM::printArcId(text, arcId);
    owner->fireTrace(text.str());
}

template <int Direction>
DVM::error_response_t DVMNodeSimpleImpl::base_stream_t<Direction>::send(DVM::Message* message, uint32_t portSetMask,
                                                                        DVMNode* leaveOut)
{
    return sendSelected(message, ByMask{portSetMask}, leaveOut);
}

template <int Direction>
DVM::error_response_t DVMNodeSimpleImpl::base_stream_t<Direction>::send(DVM::Message* message,
                                                                        const std::vector<bool>& portIds,
                                                                        DVMNode* leaveOut)
{
    return sendSelected(message, ByPortId{portIds}, leaveOut);
}

template <int Direction>
template <class Selector>
DVM::error_response_t DVMNodeSimpleImpl::base_stream_t<Direction>::sendSelected(DVM::Message* message,
                                                                                const Selector& selected,
                                                                                DVMNode* leaveOut)
{
    DVM::error_response_t response = DVM::error_response_ok;
    ++depth;
    try {
        if (depth >= depthLimit)
            throw DVM::potential_infiniteness_exception();
        // By index: a handler may run discovery that appends records.
        for (size_t i = 0; i < records.size(); ++i) {
            const record_t r = records[i];
            if ((leaveOut != nullptr && sameNode(r.node, leaveOut)) || !selected(r))
                continue;
            if (owner->traceActive)
                owner->fireTrace(r.node->getName() + ": Handling DVM message from " +
                                 (Direction == 1 ? "upstream" : "downstream") + " node " + owner->getName());
            const DVM::error_response_t answer = Direction == 1
                                                     ? r.node->handleDVMMessageFromUpstream(owner, r.arcId, message)
                                                     : r.node->handleDVMMessageFromDownstream(owner, r.arcId, message);
            response = std::max(response, answer);
        }
    } catch (DVM::potential_infiniteness_exception& loop) {
        loop.addNode(owner);
        if (depth-- != 1)
            throw;
        DVMNodeSimpleImpl::printLoop(loop.nodes(), std::cerr);
        return response;
    } catch (...) {
        --depth;
        throw;
    }
    --depth;
    return response;
}

template class DVMNodeSimpleImpl::base_stream_t<0>;
template class DVMNodeSimpleImpl::base_stream_t<1>;

DVMNodeSimpleImpl::DVMNodeSimpleImpl(const std::string& name) : DVMNodeSimple(name), upstream(this), downstream(this)
{
    upstream.nameOwner = this;
    downstream.nameOwner = this;
}

DVMNodeSimpleImpl::~DVMNodeSimpleImpl() = default;

DVMNodeArc* DVMNodeSimpleImpl::getArc(uint32_t arcId)
{
    for (auto& arc : arcs)
        if (arc->arcId == arcId)
            return arc.get();
    arcs.emplace_back(new DVMNodeArc(this, arcId));
    return arcs.back().get();
}

void DVMNodeSimpleImpl::registerWithDownstreamVisitor(DVM::DownstreamVisitor* visitor, uint32_t arcId)
{
    if (traceActive) {
        std::ostringstream text;
        text << getName() << ": Registering with DVM::DownstreamVisitor with ";
        DVM::printArcId(text, arcId);
        text << " from DVM node " << visitor->getName();
        fireTrace(text.str());
    }
    visitor->visit(this, arcId);
}

void DVMNodeSimpleImpl::registerWithUpstreamVisitor(DVM::UpstreamVisitor* visitor, uint32_t arcId)
{
    if (traceActive) {
        std::ostringstream text;
        text << getName() << ": Registering with DVM::UpstreamVisitor with ";
        DVM::printArcId(text, arcId);
        text << " from DVM node " << visitor->getName();
        fireTrace(text.str());
    }
    visitor->visit(this, arcId);
}

void DVMNodeSimpleImpl::reset()
{
    if (traceActive)
        fireTrace(getName() + ": DVM node reset triggered");
}

void DVMNodeSimpleImpl::print(std::ostream& out, const std::string& indent)
{
    const ke::StreamFormatGuard keep(out);
    out.width(0);
    out.fill(' ');
    auto line = [&out](const record_t& r) {
        out << std::setw(40) << std::right << r.node->getName() << " : 0x" << std::hex << r.portSet << std::dec
            << " : ";
        DVM::printArcId(out, r.arcId);
        out << "\n";
    };
    out << indent << "DVMNode : " << getName() << "\n" << indent << "    Upstream-nodes:-\n";
    for (const record_t& r : upstream.records)
        line(r);
    out << indent << "    Downstream-nodes:-\n";
    for (const record_t& r : downstream.records)
        line(r);
}

DVM::error_response_t DVMNodeSimpleImpl::handleDVMMessageFromDownstream(DVMNode* sender, uint32_t arcId,
                                                                        DVM::Message* message)
{
    if (traceActive)
        fireTrace(getName() + ": Handling DVM message from downstream node " + sender->getName());
    const DVM::error_response_t local = handleDVMMessageLocally(sender, arcId, message);
    // Never back down: the sender's side has had it.
    return std::max(local, upstream.send(message, portSetMask, nullptr));
}

DVM::error_response_t DVMNodeSimpleImpl::handleDVMMessageFromUpstream(DVMNode* sender, uint32_t arcId,
                                                                      DVM::Message* message)
{
    if (traceActive)
        fireTrace(getName() + ": Handling DVM message from upstream node " + sender->getName());
    const DVM::error_response_t local = handleDVMMessageLocally(sender, arcId, message);
    const DVM::error_response_t up = upstream.send(message, portSetMask, sender);
    const DVM::error_response_t down = downstream.send(message, portSetMask, sender);
    return std::max(local, std::max(up, down));
}

std::vector<bool> DVMNodeSimpleImpl::getPortIds(bool upstreamSide)
{
    std::vector<bool> ids;
    for (const record_t& r : (upstreamSide ? upstream.records : downstream.records)) {
        if (r.portId >= ids.size())
            ids.resize(static_cast<size_t>(r.portId) + 1);
        ids[r.portId] = true;
    }
    return ids;
}

void DVMNodeSimpleImpl::traceSending()
{
    if (traceActive)
        fireTrace(getName() + ":  Sending a DVM message");
}

DVM::error_response_t DVMNodeSimpleImpl::sendDVMMessage(DVM::Message* message, DVMNode* leaveOut)
{
    traceSending();
    const DVM::error_response_t up = upstream.send(message, portSetMask, leaveOut);
    return std::max(up, downstream.send(message, portSetMask, leaveOut));
}

DVM::error_response_t DVMNodeSimpleImpl::sendDVMMessageUpstream(DVM::Message* message,
                                                                const std::vector<bool>& portIds, DVMNode* leaveOut)
{
    traceSending();
    return upstream.send(message, portIds, leaveOut);
}

DVM::error_response_t DVMNodeSimpleImpl::sendDVMMessageDownstream(DVM::Message* message,
                                                                  const std::vector<bool>& portIds,
                                                                  DVMNode* leaveOut)
{
    traceSending();
    return downstream.send(message, portIds, leaveOut);
}

DVM::DownstreamVisitor* DVMNodeSimpleImpl::pushDownstreamPath(uint32_t portSet, uint32_t portId)
{
    downstream.path.emplace_back(portSet, portId);
    if (downstream.path.size() > downstream.pathLimit)
        throw DVM::potential_infiniteness_exception();
    return &downstream;
}

DVM::UpstreamVisitor* DVMNodeSimpleImpl::pushUpstreamPath(uint32_t portSet, uint32_t portId)
{
    upstream.path.emplace_back(portSet, portId);
    if (upstream.path.size() > upstream.pathLimit)
        throw DVM::potential_infiniteness_exception();
    return &upstream;
}

bool DVMNodeSimpleImpl::popDownstreamPath()
{
    downstream.path.pop_back();
    return !downstream.path.empty();
}

bool DVMNodeSimpleImpl::popUpstreamPath()
{
    upstream.path.pop_back();
    return !upstream.path.empty();
}

void DVMNodeSimpleImpl::attachTrace(ke::ComponentTrace* trace)
{
    if (trace != nullptr) {
        traceSource.declareFields();
        trace->registerEventSource(&traceSource);
    }
    traceSource.mirrorActivationFlag(&traceActive);
}

void DVMNodeSimpleImpl::printLoop(const std::vector<DVMNode*>& nodes, std::ostream& out)
{
    out << "Potential infinite loop involving nodes:-\n";
    for (DVMNode* node : nodes)
        out << "    " << static_cast<const void*>(node) << " : " << node->getName() << "\n";
}
