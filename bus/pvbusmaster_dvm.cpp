// The DVM side of the master port.

#include "bus/dvm_port_discovery.h"
#include "bus/pvbusmaster_dvm_node.h"

namespace pv {

void pvbusmaster_t::setUpDVM(dvm_handler_t* dvm)
{
    // No handler means no node, so the node can use dvm_ unchecked, and later calls tell from a
    // null dvmNode_ that the port takes no part in DVM.
    if (dvm == nullptr)
        return;
    dvm_ = dvm;
    dvmNode_ = new dvm_node_t(this);
    bindUpstreamParentDiscovery(*dvmNode_, *this, 0xFFFFFFFFu);
}

void pvbusmaster_t::attachDVMTrace(ke::ComponentTrace* trace)
{
    if (dvmNode_ != nullptr)
        dvmNode_->attachTrace(trace);
}

void pvbusmaster_t::destroyDVMNode()
{
    delete dvmNode_;
    dvmNode_ = nullptr;
}

void pvbusmaster_t::discoverDVMNodes()
{
    if (dvmNode_ != nullptr)
        discoverDownstreamPorts(*dvmNode_, *this, id_, dvmNode_->downstreamArcs);
}

bool pvbusmaster_t::sendDVMMessage(DVM::Message* message)
{
    if (dvmNode_ == nullptr)
        return false;
    // With no downstream arcs, as before discoverDVMNodes has run, there is nobody to refuse the
    // message and it counts as sent.
    if (dvmNode_->downstreamArcs.empty())
        return true;
    return dvmNode_->sendDVMMessageDownstream(message, dvmNode_->downstreamArcs, nullptr) == DVM::error_response_ok;
}

} // namespace pv
