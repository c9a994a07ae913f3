#pragma once
// The address mapper: N slave ports "pvbus_s" towards the masters, M
// master ports "pvbus_m" towards the slaves and a "control" port through
// which its owner decides, page by page, where each access goes ("remap").
// It also carries DVM discovery and messages, snoop requests and bus-map
// changes across itself as four parameters say, follows a "reset" input,
// reports accesses during reset and potential deadlocks, and prints its
// DVM view. Every variant is this template; the factories instantiate it.

#include "bus/bus.h"
#include "bus/channel/channel_handler_base.h"
#include "bus/downstream_request.h"
#include "bus/dvm/downstream_visitor.h"
#include "bus/dvm/dvm_node_arc.h"
#include "bus/dvm/upstream_visitor.h"
#include "bus/legacy_transaction_adapter.h"
#include "bus/mapper/dvm_node_record.h"
#include "bus/mapper/mapper_bus_node.h"
#include "bus/mapper/mapper_policies.h"
#include "bus/mapper/pv_bus_mapper_control.h"
#include "bus/mapper/pv_bus_mapper_dvm_node.h"
#include "bus/mapper/remap_decision_group.h"
#include "framework/component.h"
#include "framework/signal.h"
#include "framework/trace/trace_source_t.h"

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace ke {
class Params;
class SimulationContext;
} // namespace ke

namespace zv {
class TUVOTraceStub;
}

namespace pv {

class SingleValueSlave;
class RemapRequest;
template <class Request>
class SoleTransactionTrackerAndRemapRequest;

template <unsigned N, unsigned M>
class PVBusMapper : public ke::Component, public PVBusMapperDVMNode, public ChannelHandlerBase::Observer {
public:
    typedef uint32_t handling_t;
    typedef uint32_t busmapchanged_handling_t;

    static constexpr unsigned slavePortCount = N;
    static constexpr unsigned masterPortCount = M;

    // The DVM nodes found through the ports of one side at the last reset.
    class dvm_node_collection_t : public DVM::UpstreamVisitor, public DVM::DownstreamVisitor {
    public:
        // Records the node under the port being explored (once per port,
        // node and id).
        void visit(DVMNode* node, uint32_t id) override;
        const std::string& getName() const override { return owner->getName(); }

        DVMNode* owner = nullptr;
        std::vector<uint32_t> port_indices;
        bool initialised = false;
        std::vector<DVMNodeRecord> records;
    };

    class bus_deadlock_trace_t : public trace_source_t<void (*)(bool, bool, bool)> {
    public:
        void declareFields() override;
    };
    class bus_active_during_reset_t : public trace_source_t<void (*)()> {
    public:
        void declareFields() override;
    };

    PVBusMapper(const std::string& name, ke::SimulationContext* context, const ke::Params& params);
    ~PVBusMapper() override;

    using ke::Component::getName;

    // --- DVMNode
    DVMNodeArc* getArc(uint32_t id) override;
    void registerWithDownstreamVisitor(DVM::DownstreamVisitor* visitor, uint32_t id) override;
    void registerWithUpstreamVisitor(DVM::UpstreamVisitor* visitor, uint32_t id) override;
    // Rediscovers the DVM nodes through every port and checks that the
    // owner binds what the handle policies need (a missing handler ends the
    // process).
    void reset() override;
    void print(std::ostream& out, const std::string& indent) override;
    DVM::error_response_t handleDVMMessageFromDownstream(DVMNode* sender, uint32_t id, DVM::Message* message) override;
    DVM::error_response_t handleDVMMessageFromUpstream(DVMNode* sender, uint32_t id, DVM::Message* message) override;

    // --- ChannelHandlerBase::Observer: fires the deadlock trace.
    void resetDuringAccess(bool intermediary, bool interconnect, bool slave) override;

    // --- routing
    Tx_Result slaveReadAccess(int index, DownstreamRequest<AccessRead>* request);
    Tx_Result slaveWriteAccess(int index, DownstreamRequest<AccessWrite>* request);
    Tx_Result routeRead(int index, DownstreamRequest<AccessRead>* request);
    Tx_Result routeWrite(int index, DownstreamRequest<AccessWrite>* request);
    Bus* selectTargetPort(RemapRequest& request);

    // --- resets
    void setReset(bool asserted);

    // --- bus-map changes
    void handleBusMapChanged(int index, uint64_t base, uint64_t size);
    void notifyHandlersOfBusMapChange(uint64_t base, uint64_t size);

    // The ports and state, as the owner and the tests see them.
    MapperBusNode busNode;
    Bus pvbus_s[N];
    Bus pvbus_m[M];
    LegacyTransactionAdapter legacyAdapters[N];
    PVBusMapperControl control;
    ke::Signal resetSignal; // published as "reset"
    RemapDecisionGroup decisionGroup;
    std::unique_ptr<SingleValueSlave> abortSlave;
    std::unique_ptr<SingleValueSlave> okSlave;
    Bus abortSlavePort;
    Bus okSlavePort;
    bool remappedSinceBusMapChange = false;
    handling_t dvm_from_upstream = handlingForward;
    handling_t dvm_from_downstream = handlingForward;
    mutable std::string dvm_node_name;
    std::vector<std::unique_ptr<DVMNodeArc>> port_bindings;
    dvm_node_collection_t upstream_nodes;
    dvm_node_collection_t downstream_nodes;
    handling_t upstream_snoop_handling = handlingForward;
    busmapchanged_handling_t upstream_busmapchanged_handling = busMapChangedForward;
    bool resetAsserted = false;
    bus_deadlock_trace_t busDeadlockTrace;
    bus_active_during_reset_t busActiveDuringResetTrace;
    std::unique_ptr<zv::TUVOTraceStub> traceStub;
    bool transactionsSeen = false;
    bool resetSeen = false;

protected:
    const std::string& dvmNodeName() const override;

private:
    template <class A>
    Tx_Result route(int index, DownstreamRequest<A>* request);

    void onResetSignal(ke::Signal::State state);
    void onResetPulse();
    void onControlReset(int level);
    void allBusMapChanging();
    void sendAllBusMapChangingToUpstreamPort(uint32_t index);
    bool getDVMNodesCanSendTo(std::vector<DVMNodeRecord>& upstream, std::vector<DVMNodeRecord>& downstream);
    void* getMyArcIdentifier();
    void printDVMNodes(std::ostream& out, const std::string& indent);
    void injectSnoopRequest(COH::SnoopRequest* request, bool debug);
    void injectSnoopRequestOnUpstreamPort(uint32_t index, COH::SnoopRequest* request, bool debug);
    void handleSnoopFromDownstream(COH::SnoopRequest* request);
    void handleDebugSnoopFromDownstream(COH::SnoopRequest* request);
    void discoverFromUpstream(DVM::DownstreamVisitor* visitor);
};

} // namespace pv
