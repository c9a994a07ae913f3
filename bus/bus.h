#pragma once
// The PV bus port, protocol "Qor::pv.PVBus": the transaction-style
// behaviours, the bus-map and DVM discovery behaviours, the snoops and the
// two channel-request behaviours "doReadAccess" and "doWriteAccess".
// Calling a connector (port.doReadAccess(&request)) invokes what is bound
// to it.

#include "bus/channel/access_direction.h"
#include "bus/read_transaction.h"
#include "bus/tx_result.h"
#include "bus/write_transaction.h"
#include "framework/master_connector.h"
#include "framework/port.h"
#include "framework/slave_connector.h"

#include <cstdint>

namespace DVM {
class DownstreamVisitor;
class UpstreamVisitor;
} // namespace DVM

namespace COH {
class SnoopRequest;
}

namespace pv {

template <class A>
class DownstreamRequest;

class Bus : public ke::Port {
public:
    // Mask bits of connectBehaviours.
    enum BehaviourBit : uint32_t {
        bitRead = 1u << 0,
        bitWrite = 1u << 1,
        bitDebugRead = 1u << 2,
        bitDebugWrite = 1u << 3,
        bitBusMapChanged = 1u << 7,
        bitDiscoverDownstream = 1u << 8,
        bitDiscoverUpstream = 1u << 9,
        bitCohSnoopRequest = 1u << 10,
        bitDebugCohSnoopRequest = 1u << 11,
        bitDoReadAccess = 1u << 12,
        bitDoWriteAccess = 1u << 13,
    };

    // A non-zero flag leaves the two DVM discovery behaviours out of the
    // behaviour table (their connectors still exist).
    explicit Bus(int flag = 0);
    ~Bus() override;

    // Connects, for every behaviour the mask selects, this port's connector
    // to the other port's connector of the same behaviour.
    void connectBehaviours(Bus& other, uint32_t mask);

    ke::SlaveConnector<Tx_Result (*)(ReadTransaction)> read;
    ke::SlaveConnector<Tx_Result (*)(WriteTransaction)> write;
    ke::SlaveConnector<Tx_Result (*)(ReadTransaction)> debugRead;
    ke::SlaveConnector<Tx_Result (*)(WriteTransaction)> debugWrite;
    ke::MasterConnector<void (*)(uint64_t first, uint64_t length)> busMapChanged;
    ke::SlaveConnector<void (*)(DVM::DownstreamVisitor*)> discoverDownstreamChildDVMNodes;
    ke::MasterConnector<void (*)(DVM::UpstreamVisitor*)> discoverUpstreamParentDVMNodes;
    ke::MasterConnector<void (*)(COH::SnoopRequest*)> cohSnoopRequest;
    ke::MasterConnector<void (*)(COH::SnoopRequest*)> debugCOHSnoopRequest;
    ke::SlaveConnector<Tx_Result (*)(DownstreamRequest<AccessRead>*)> doReadAccess;
    ke::SlaveConnector<Tx_Result (*)(DownstreamRequest<AccessWrite>*)> doWriteAccess;
};

} // namespace pv
