#pragma once
// The DVM node of a slave port: messages from upstream go to the port's DVM
// handler and no further.

#include "bus/dvm/dvm_node_simple_impl.h"
#include "bus/pvbusslave_t.h"

#include <vector>

namespace pv {

class pvbusslave_t::dvm_node_t : public DVMNodeSimpleImpl {
public:
    explicit dvm_node_t(pvbusslave_t* owner) : DVMNodeSimpleImpl("Unknown"), port(owner) {}

    DVM::error_response_t handleDVMMessageFromUpstream(DVMNode*, uint32_t, DVM::Message* message) override
    {
        return port->dvm_->handleDVMMessage(port->id_, message) ? DVM::error_response_ok
                                                               : DVM::error_response_refused;
    }

    pvbusslave_t* port;
    std::vector<bool> upstreamArcs;
};

} // namespace pv
