#pragma once
// The DVM node of a master port: messages from downstream go to the port's
// DVM handler and no further.

#include "bus/dvm/dvm_node_simple_impl.h"
#include "bus/pvbusmaster_t.h"

#include <vector>

namespace pv {

class pvbusmaster_t::dvm_node_t : public DVMNodeSimpleImpl {
public:
    explicit dvm_node_t(pvbusmaster_t* owner) : DVMNodeSimpleImpl("Unknown"), port(owner) {}

    DVM::error_response_t handleDVMMessageFromDownstream(DVMNode*, uint32_t, DVM::Message* message) override
    {
        return port->dvm_->handleDVMMessage(port->id_, message) ? DVM::error_response_ok
                                                               : DVM::error_response_refused;
    }

    pvbusmaster_t* port;
    std::vector<bool> downstreamArcs;
};

} // namespace pv
