#pragma once
// A bus mapper's control port, protocol "Qor::pv.PVBusMapperControl". The
// mapper's port connects to its owner's (mapper.control.connect(owner)):
// behaviours the owner implements are slave connectors, those the mapper
// implements master connectors.

#include "bus/dvm/error_response.h"
#include "framework/master_connector.h"
#include "framework/port.h"
#include "framework/slave_connector.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace COH {
class SnoopRequest;
}
namespace DVM {
class Message;
}

namespace pv {

class RemapRequest;
struct DVMNodeRecord;

class PVBusMapperControl : public ke::Port {
public:
    PVBusMapperControl();
    ~PVBusMapperControl() override;

    // The owner's routing decision: a master port number, 0xFFFFFFFE for OK
    // without a slave, anything else not below the port count for ABORT.
    ke::SlaveConnector<uint32_t (*)(RemapRequest&)> remap;
    ke::MasterConnector<void (*)()> allBusMapChanging;
    ke::MasterConnector<void (*)(uint32_t)> sendAllBusMapChangingToUpstreamPort;
    ke::SlaveConnector<DVM::error_response_t (*)(uint32_t, void*, DVM::Message*)> handleUpstreamDVMMessageFromDownstream;
    ke::SlaveConnector<DVM::error_response_t (*)(uint32_t, void*, DVM::Message*)> handleDownstreamDVMMessageFromUpstream;
    ke::MasterConnector<bool (*)(std::vector<DVMNodeRecord>&, std::vector<DVMNodeRecord>&)> getDVMNodesCanSendTo;
    ke::MasterConnector<DVM::error_response_t (*)(const DVMNodeRecord&, DVM::Message*)> sendDVMMessage;
    ke::MasterConnector<void* (*)()> getMyArcIdentifier;
    ke::MasterConnector<void (*)(std::ostream&, const std::string&)> printDVMNodes;
    ke::SlaveConnector<void (*)(COH::SnoopRequest*, bool)> handleSnoopRequest;
    ke::MasterConnector<void (*)(COH::SnoopRequest*, bool)> injectSnoopRequest;
    ke::MasterConnector<void (*)(uint32_t, COH::SnoopRequest*, bool)> injectSnoopRequestOnUpstreamPort;
    // A reset pulse.
    ke::MasterConnector<void (*)()> reset;
};

} // namespace pv
