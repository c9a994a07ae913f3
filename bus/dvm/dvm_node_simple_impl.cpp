#include "bus/dvm/dvm_node_simple_impl.h"

#include "bus/dvm/potential_infiniteness_exception.h"

#include <algorithm>
#include <iomanip>

namespace {

bool selected(const std::vector<bool>& portIds, uint32_t portId) { return portId < portIds.size() && portIds[portId]; }

} // namespace

void DVMNodeSimpleImpl::stream_t::record(DVMNode* node, uint32_t arcId)
{
    const std::pair<uint32_t, uint32_t> top = path.empty() ? std::make_pair(0u, 0u) : path.back();
    for (record_t& known : records) {
        if (known.node->getNode() == node->getNode() && known.arcId == arcId) {
            known.portSet |= top.first;
            return;
        }
    }
    records.push_back(record_t{node, top.first, arcId, top.second});
}

DVMNodeSimpleImpl::DVMNodeSimpleImpl(const std::string& name) : upstream(this), downstream(this), name_(name) {}

DVMNodeSimpleImpl::~DVMNodeSimpleImpl() = default;

DVMNodeArc* DVMNodeSimpleImpl::getArc(uint32_t arcId)
{
    for (auto& arc : arcs_)
        if (arc->arcId == arcId)
            return arc.get();
    arcs_.emplace_back(new DVMNodeArc(this, arcId));
    return arcs_.back().get();
}

void DVMNodeSimpleImpl::print(std::ostream& out, const std::string& indent)
{
    auto line = [&out](const record_t& r) {
        out << std::setw(40) << std::right << r.node->getName() << " : 0x" << std::hex << r.portSet << std::dec
            << " : id:" << r.arcId << "\n";
    };
    out << indent << "DVMNode : " << name_ << "\n" << indent << "    Upstream-nodes:-\n";
    for (const record_t& r : upstream.records)
        line(r);
    out << indent << "    Downstream-nodes:-\n";
    for (const record_t& r : downstream.records)
        line(r);
}

DVM::error_response_t DVMNodeSimpleImpl::handleDVMMessageFromDownstream(DVMNode* sender, uint32_t arcId,
                                                                        DVM::Message* message)
{
    return handleDVMMessageLocally(sender, arcId, message);
}

DVM::error_response_t DVMNodeSimpleImpl::handleDVMMessageFromUpstream(DVMNode* sender, uint32_t arcId,
                                                                      DVM::Message* message)
{
    return handleDVMMessageLocally(sender, arcId, message);
}

std::vector<bool> DVMNodeSimpleImpl::getPortIds(bool upstreamSide)
{
    std::vector<bool> ids;
    for (const record_t& r : (upstreamSide ? upstream.records : downstream.records)) {
        if (r.portId >= ids.size())
            ids.resize(r.portId + 1);
        ids[r.portId] = true;
    }
    return ids;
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

DVM::error_response_t DVMNodeSimpleImpl::sendDVMMessageUpstream(DVM::Message* message,
                                                                const std::vector<bool>& portIds, DVMNode* leaveOut)
{
    DVM::error_response_t response = DVM::error_response_ok;
    for (const record_t& r : upstream.records) {
        if ((leaveOut != nullptr && r.node->getNode() == leaveOut->getNode()) || !selected(portIds, r.portId))
            continue;
        response = std::max(response, r.node->handleDVMMessageFromDownstream(this, r.arcId, message));
    }
    return response;
}

DVM::error_response_t DVMNodeSimpleImpl::sendDVMMessageDownstream(DVM::Message* message,
                                                                  const std::vector<bool>& portIds,
                                                                  DVMNode* leaveOut)
{
    DVM::error_response_t response = DVM::error_response_ok;
    for (const record_t& r : downstream.records) {
        if ((leaveOut != nullptr && r.node->getNode() == leaveOut->getNode()) || !selected(portIds, r.portId))
            continue;
        response = std::max(response, r.node->handleDVMMessageFromUpstream(this, r.arcId, message));
    }
    return response;
}
