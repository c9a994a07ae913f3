/*
 * Routes each access from a slave port to the target the owner's remap picks, and keeps channel
 * handlers, remap decisions and DVM node lists in step with resets and bus-map changes. An access
 * passes through route and selectTargetPort, then goes straight to the target or, when the request
 * has an intermediary, through a new ChannelHandler. Resets, bus-map changes and the destructor
 * reach live handlers by walking channelHandlers. The constructor binds the ports as the four
 * policies say. The reset method only rediscovers DVM nodes, while setReset serves the reset
 * signal and pulse, so the two must not be confused.
 */
#pragma once
// The member definitions of pv::PVBusMapper<N,M>; included only where the
// variants are instantiated.

#include "bus/bus_map_singleton.h"
#include "bus/channel/channel_handler.h"
#include "bus/channel/end_point_observer.h"
#include "bus/mapper/pv_bus_mapper.h"
#include "bus/mapper/remap_transaction_intermediary.h"
#include "bus/mapper/sole_transaction_tracker_and_remap_request.h"
#include "bus/slave/single_value_slave.h"
#include "framework/debug/tuvo_trace_stub.h"
#include "framework/params.h"
#include "framework/trace/component_trace.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace pv {

namespace mapper_detail {

// These overloads let route be one template for reads and writes: the request type, the channel
// type or an otherwise unused access value selects the matching port behaviour at compile time.
inline Tx_Result forward(Bus& port, DownstreamRequest<AccessRead>* request) { return port.doReadAccess(request); }
inline Tx_Result forward(Bus& port, DownstreamRequest<AccessWrite>* request) { return port.doWriteAccess(request); }
inline bool unbound(Bus& port, AccessRead) { return port.doReadAccess.isUnbound(); }
inline bool unbound(Bus& port, AccessWrite) { return port.doWriteAccess.isUnbound(); }
inline bool settle(RemapDecisionGroup& group, Channel<AccessRead>* channel, const RemapDecisionKey& key)
{
    return group.settleReadDecision(channel, key);
}
inline bool settle(RemapDecisionGroup& group, Channel<AccessWrite>* channel, const RemapDecisionKey& key)
{
    return group.settleWriteDecision(channel, key);
}

// The largest 64-bit size, 2^64 - 1, stands for the whole address space, because 2^64 itself does
// not fit in a uint64_t.
constexpr uint64_t wholeSpaceSize = ~static_cast<uint64_t>(0);

} // namespace mapper_detail

// ---- construction

template <unsigned N, unsigned M>
PVBusMapper<N, M>::PVBusMapper(const std::string& name, ke::SimulationContext* context, const ke::Params& params)
    : ke::Component(name, context)
{
    const std::string instance = ke::Component::getName();
    for (unsigned i = 0; i < N; ++i)
        legacyAdapters[i].init(&pvbus_s[i], instance, this);
    upstream_nodes.owner = this;
    downstream_nodes.owner = this;

    // Both internal slaves are connected before any access can arrive, so selectTargetPort can
    // return their ports without testing for a binding.
    abortSlave = SingleValueSlave::create(SingleValueSlave::Config::init(SingleValueSlave::Abort));
    okSlave = SingleValueSlave::create(SingleValueSlave::Config::init(SingleValueSlave::OK));
    abortSlavePort.connect(*abortSlave);
    okSlavePort.connect(*okSlave);

    // A side with a single port publishes it under the plain name; otherwise each port is an array
    // element. With N = 1 and M = 64 that gives one "pvbus_s" and elements 0 to 63 of "pvbus_m".
    for (unsigned i = 0; i < N; ++i) {
        if (N == 1)
            publishPeerPort("pvbus_s", &pvbus_s[i]);
        else
            publishPeerPortArrayElement("pvbus_s", &pvbus_s[i], i);
    }
    for (unsigned j = 0; j < M; ++j) {
        if (M == 1)
            publishPeerPort("pvbus_m", &pvbus_m[j]);
        else
            publishPeerPortArrayElement("pvbus_m", &pvbus_m[j], j);
    }
    publishPeerPort("control", &control);
    publishPeerPort("reset", &resetSignal);

    for (unsigned i = 0; i < N; ++i)
        pvbus_s[i].doReadAccess.template bindWithIndex<&PVBusMapper::slaveReadAccess>(static_cast<int>(i), this);
    for (unsigned i = 0; i < N; ++i)
        pvbus_s[i].doWriteAccess.template bindWithIndex<&PVBusMapper::slaveWriteAccess>(static_cast<int>(i), this);

    control.allBusMapChanging.template bind<&PVBusMapper::allBusMapChanging>(this);
    control.sendAllBusMapChangingToUpstreamPort.template bind<&PVBusMapper::sendAllBusMapChangingToUpstreamPort>(this);
    // Two different resets are bound here: the control port's pulse and the reset signal end in
    // setReset, whereas the component's own control port leads to reset() and DVM discovery.
    control.reset.template bind<&PVBusMapper::onResetPulse>(this);
    resetSignal.setValue.template bind<&PVBusMapper::onResetSignal>(this);
    getControlPort().reset.template bind<&PVBusMapper::onControlReset>(this);

    // The policies must be read before the mask and the bindings below, which depend on them. A
    // non-empty report is raised as a fatal error.
    MapperPolicies policies;
    const std::string report = policies.read(params, N > 1);
    dvm_from_upstream = policies.dvmFromUpstream;
    dvm_from_downstream = policies.dvmFromDownstream;
    upstream_snoop_handling = policies.upstreamSnoop;
    upstream_busmapchanged_handling = policies.upstreamBusMapChanged;
    if (!report.empty())
        message(report, ke::Component::FatalError);

    // A forwarded behaviour is joined directly between slave port 0 and each master port, so its
    // calls never enter this class. For example, with snoops forwarded and both DVM directions
    // handled, the mask holds just the two snoop bits.
    uint32_t mask = 0;
    if (upstream_snoop_handling == handlingForward)
        mask |= Bus::bitCohSnoopRequest | Bus::bitDebugCohSnoopRequest;
    if (dvm_from_upstream == handlingForward)
        mask |= Bus::bitDiscoverDownstream;
    if (dvm_from_downstream == handlingForward)
        mask |= Bus::bitDiscoverUpstream;

    if (dvm_from_upstream == handlingHandle)
        pvbus_s[0].discoverDownstreamChildDVMNodes.template bind<&PVBusMapper::discoverFromUpstream>(this);
    // Each master port gets an arc of its own whose id is the port number, so a later DVM message
    // tells the owner which port it came through. The binding refers to the arc, which therefore
    // has to stay in port_bindings.
    if (dvm_from_downstream == handlingHandle)
        for (unsigned j = 0; j < M; ++j)
            pvbus_m[j].discoverUpstreamParentDVMNodes.template bind<&DVMNodeArc::registerWithUpstreamVisitor>(getArc(j));
    // Under the other policies the master ports' busMapChanged stays unbound here, so a change
    // from downstream does not reach handleBusMapChanged; the owner can still get there through
    // allBusMapChanging.
    if (upstream_busmapchanged_handling == busMapChangedForward ||
        upstream_busmapchanged_handling == busMapChangedUseRemapDecisionGroup)
        for (unsigned j = 0; j < M; ++j)
            pvbus_m[j].busMapChanged.template bindWithIndex<&PVBusMapper::handleBusMapChanged>(static_cast<int>(j), this);

    control.getDVMNodesCanSendTo.template bind<&PVBusMapper::getDVMNodesCanSendTo>(this);
    control.getMyArcIdentifier.template bind<&PVBusMapper::getMyArcIdentifier>(this);
    control.printDVMNodes.template bind<&PVBusMapper::printDVMNodes>(this);

    for (unsigned j = 0; j < M; ++j) {
        if (mask != 0)
            pvbus_s[0].connectBehaviours(pvbus_m[j], mask);
        if (upstream_snoop_handling == handlingHandle) {
            pvbus_m[j].cohSnoopRequest.template bind<&PVBusMapper::handleSnoopFromDownstream>(this);
            pvbus_m[j].debugCOHSnoopRequest.template bind<&PVBusMapper::handleDebugSnoopFromDownstream>(this);
        }
    }
    control.injectSnoopRequest.template bind<&PVBusMapper::injectSnoopRequest>(this);
    control.injectSnoopRequestOnUpstreamPort.template bind<&PVBusMapper::injectSnoopRequestOnUpstreamPort>(this);

    transactionsSeen = false;
    resetSeen = false;
    remappedSinceBusMapChange = false;

    // Without a simulation context there is no trace stub, and neither event source is declared or
    // registered.
    if (context != nullptr) {
        traceStub.reset(new zv::TUVOTraceStub(context, "PVBusMapper", instance, this));
        busDeadlockTrace.declareFields();
        traceStub->getComponentTrace().registerEventSource(&busDeadlockTrace);
        busActiveDuringResetTrace.declareFields();
        traceStub->getComponentTrace().registerEventSource(&busActiveDuringResetTrace);
    }
}

template <unsigned N, unsigned M>
PVBusMapper<N, M>::~PVBusMapper()
{
    // A master may hold channels through this mapper after it has gone:
    // their handlers must no longer name the mapper's list or its ports.
    // Each leaves the list itself; the walk re-reads the table after it.
    for (size_t i = channelHandlers.firstLive(); i < channelHandlers.size(); i = channelHandlers.next(i))
        channelHandlers.at(i)->mapperDestroyed();
    // The arcs hold a pointer to this mapper and the stub was given pointers to the two trace
    // members, so both go while the mapper's members still exist.
    port_bindings.clear();
    traceStub.reset();
}

template <unsigned N, unsigned M>
void PVBusMapper<N, M>::bus_deadlock_trace_t::declareFields()
{
    using trace_source_details::enum_table;
    declareDefaults("ArchMsg.Warning.BusDeadlockDetected", "A potential bus deadlock has been detected");
    // The field order has to match the arguments resetDuringAccess passes to fire: intermediary,
    // interconnect, slave.
    declareSignatureFields({"INTERMEDIARY_RESET", "INTERCONNECT_RESET", "SLAVE_RESET"},
                           {enum_table("Bus mapper intermediary reset"), enum_table("Downstream bus interconnect reset"),
                            enum_table("Downstream bus slave reset")});
}

template <unsigned N, unsigned M>
void PVBusMapper<N, M>::bus_active_during_reset_t::declareFields()
{
    declareDefaults("ArchMsg.Error.BusActiveDuringReset",
                    "Transactions recieved at the bus slave port whilst reset was asserted");
}

// ---- routing

template <unsigned N, unsigned M>
Tx_Result PVBusMapper<N, M>::slaveReadAccess(int index, DownstreamRequest<AccessRead>* request)
{
    // While the bus map is being explored, a read is a probe and not a real access. It is answered
    // here after the walk has gone on through every master port, without asking the owner for a
    // route and without setting transactionsSeen, so exploring before the first reset does not
    // trip the check in setReset.
    if (BusMapSingleton::recordHop(&busNode)) {
        const std::string name = getHierarchicalName();
        for (unsigned j = 0; j < M; ++j)
            busNode.discoverDownstream(pvbus_m[j], name.c_str());
        busNode.setName(name.c_str(), true);
        return Tx_Result(1);
    }
    return routeRead(index, request);
}

// Writes have no exploring step, so each one is routed as a real access.
template <unsigned N, unsigned M>
Tx_Result PVBusMapper<N, M>::slaveWriteAccess(int index, DownstreamRequest<AccessWrite>* request)
{
    return routeWrite(index, request);
}

template <unsigned N, unsigned M>
Tx_Result PVBusMapper<N, M>::routeRead(int index, DownstreamRequest<AccessRead>* request)
{
    return route(index, request);
}

template <unsigned N, unsigned M>
Tx_Result PVBusMapper<N, M>::routeWrite(int index, DownstreamRequest<AccessWrite>* request)
{
    return route(index, request);
}

template <unsigned N, unsigned M>
Bus* PVBusMapper<N, M>::selectTargetPort(RemapRequest& request)
{
    // An owner that implements no remap gets a plain pass-through to master port 0.
    if (control.remap.isUnbound())
        return &pvbus_m[0];
    // The group is attached once any reset has been seen, since setReset calls resetDecisions on
    // it, or from the start when bus-map changes are handled through it.
    if (resetSeen || upstream_busmapchanged_handling == busMapChangedUseRemapDecisionGroup)
        request.attachDecisionGroup(decisionGroup);
    // With M = 64, answers 0 to 63 pick a master port, 0xFFFFFFFE picks the OK slave, and 64 or
    // 0xFFFFFFFF picks the abort slave. The range test comes first, so it also guards the array
    // index.
    const uint32_t answer = control.remap(request);
    if (answer < M)
        return &pvbus_m[answer];
    if (answer == 0xFFFFFFFEu)
        return &okSlavePort;
    return &abortSlavePort;
}

template <unsigned N, unsigned M>
template <class A>
Tx_Result PVBusMapper<N, M>::route(int index, DownstreamRequest<A>* request)
{
    Channel<A>* channel = request->channel;
    transactionsSeen = true;
    // The event is only a report: the access carries on as usual. Accesses on channels marked
    // per-access do not raise it.
    if (resetAsserted && !channel->attributes().bit(TransactionAttributes::bitPerAccess))
        busActiveDuringResetTrace.fire();

    // The tracker is what the owner sees as the remap request. It also gets the address of
    // remappedSinceBusMapChange, the flag that handleBusMapChanged reads and clears.
    SoleTransactionTrackerAndRemapRequest<DownstreamRequest<A>> tracker(request, index, &remappedSinceBusMapChange);
    Bus* target = selectTargetPort(tracker);
    // These requests can be read only after the owner has answered. The channel is invalidated
    // before the new remap is applied and the decisions are settled, so that what is granted from
    // here on is not thrown away with the old state.
    if (tracker.invalidateChannel)
        channel->invalidateAll();
    // A decision made for one direction says nothing about the other, so a read must not open the
    // way for writes, or the reverse.
    if (!tracker.bothDirections)
        channel->disallowCrossGrant();
    bool answered = false;
    // Only an access whose outcome the owner left open has its remap applied. Any other outcome
    // restores the operation, but just Responded ends the routing here; the rest still go on to
    // the target.
    if (tracker.outcome == RemapRequest::NoOutcome) {
        tracker.applyRemap();
    } else {
        tracker.restoreOperation();
        answered = tracker.outcome == RemapRequest::Responded;
    }
    // The entry is copied because pop_back destroys the element. The loop runs before the early
    // return below, so decisions are settled even when the owner answered the access itself.
    while (!tracker.decisionGroups.empty()) {
        const RemapRequest::DecisionEntry entry = tracker.decisionGroups.back();
        tracker.decisionGroups.pop_back();
        mapper_detail::settle(*entry.group, channel, entry.key);
    }
    if (answered)
        return tracker.response;
    if (EndPointObserver<A>* extra = tracker.directionHandler())
        tracker.pushExtraHandler(extra);

    // With no intermediary the mapper adds no handler of its own. A master port that nothing is
    // connected to cannot answer, so the abort slave does it instead.
    if (tracker.intermediary == nullptr) {
        if (mapper_detail::unbound(*target, A()))
            return mapper_detail::forward(abortSlavePort, request);
        return mapper_detail::forward(*target, request);
    }
    // The handler is given this mapper as its observer, which is how a reset during an access gets
    // back to resetDuringAccess.
    ChannelHandler<A>* handler = new ChannelHandler<A>(this, tracker.intermediary->state, target, channel, tracker);
    Tx_Result result;
    // A channel with an upstream range takes the handler and serves the request through it. One
    // whose range is empty has the tracker serve this request with the handler instead.
    if (channel->upstreamRange().isNotEmpty()) {
        channel->pushHandler(handler);
        result = channel->handleRequest(*request, true);
    } else {
        result = tracker.serveUnrangedChannel(handler);
    }
    // The order matters: release gives up this method's hold on the handler, so it must be the
    // last use. The result is held in a local and stays valid.
    handler->resume();
    handler->release();
    return result;
}

// ---- resets

template <unsigned N, unsigned M>
void PVBusMapper<N, M>::setReset(bool asserted)
{
    // The check can fail only on the first call, because resetSeen stays true afterwards. Letting
    // go of the reset counts as a first call too.
    if (!resetSeen && transactionsSeen)
        message(getHierarchicalName() +
                    " - Initial reset is after bus transactions have been observed at the slave port.\n",
                ke::Component::FatalError);
    // Only the change from released to asserted does the work, so repeating the same level does
    // not reset the decisions and handlers again. The comparison needs the old level, hence
    // resetAsserted is stored afterwards.
    if (asserted && !resetAsserted) {
        decisionGroup.resetDecisions();
        for (size_t i = channelHandlers.firstLive(); i < channelHandlers.size(); i = channelHandlers.next(i))
            channelHandlers.at(i)->intermediaryReset();
    }
    resetAsserted = asserted;
    resetSeen = true;
}

template <unsigned N, unsigned M>
void PVBusMapper<N, M>::onResetSignal(ke::Signal::State state)
{
    // The signal is active low: state 0 asserts the reset and any other state releases it.
    setReset(static_cast<uint32_t>(state) == 0);
}

template <unsigned N, unsigned M>
void PVBusMapper<N, M>::onResetPulse()
{
    // The first call supplies the asserting edge that resets decisions and handlers, and the
    // second leaves the mapper released, so later accesses do not raise the reset event.
    setReset(true);
    setReset(false);
}

template <unsigned N, unsigned M>
void PVBusMapper<N, M>::resetDuringAccess(bool intermediary, bool interconnect, bool slave)
{
    busDeadlockTrace.fire(intermediary, interconnect, slave);
}

// ---- bus-map changes

template <unsigned N, unsigned M>
void PVBusMapper<N, M>::handleBusMapChanged(int /*index*/, uint64_t base, uint64_t size)
{
    // Handlers are told first, so that a master reacting to the news below does not come back to a
    // handler still holding the old range. The port index is ignored: all live handlers hear of a
    // change on any master port.
    notifyHandlersOfBusMapChange(base, size);
    // Under the decision-group policy the slave ports are not called from here.
    if (upstream_busmapchanged_handling == busMapChangedUseRemapDecisionGroup) {
        decisionGroup.currentDecision();
    } else {
        for (unsigned i = 0; i < N; ++i) {
            if (pvbus_s[i].busMapChanged.isUnbound())
                continue;
            // The range is in downstream addresses. Once a remap has set the flag it may not match
            // what the masters use, so the whole space is announced. A change at 0x1000 of size
            // 0x1000 goes up as it is when the flag is clear, and as 0 with size 2^64 - 1 when it
            // is set.
            if (remappedSinceBusMapChange)
                pvbus_s[i].busMapChanged(0, mapper_detail::wholeSpaceSize);
            else
                pvbus_s[i].busMapChanged(base, size);
        }
    }
    // Cleared only after the loop, so that every slave port is told the same range.
    remappedSinceBusMapChange = false;
}

template <unsigned N, unsigned M>
void PVBusMapper<N, M>::notifyHandlersOfBusMapChange(uint64_t base, uint64_t size)
{
    for (size_t i = channelHandlers.firstLive(); i < channelHandlers.size(); i = channelHandlers.next(i))
        channelHandlers.at(i)->revokeDownstreamRange(base, size);
}

template <unsigned N, unsigned M>
void PVBusMapper<N, M>::allBusMapChanging()
{
    // This takes the same path as a change from downstream, so it also revokes the handlers'
    // ranges, follows the policy and clears the remap flag.
    handleBusMapChanged(0, 0, mapper_detail::wholeSpaceSize);
}

// Tells one slave port only, whatever the policy, and leaves handlers and the remap flag alone. An
// index of N or more, or a port without a listener, is ignored.
template <unsigned N, unsigned M>
void PVBusMapper<N, M>::sendAllBusMapChangingToUpstreamPort(uint32_t index)
{
    if (index < N && !pvbus_s[index].busMapChanged.isUnbound())
        pvbus_s[index].busMapChanged(0, mapper_detail::wholeSpaceSize);
}

// ---- DVM and snoops

template <unsigned N, unsigned M>
void PVBusMapper<N, M>::dvm_node_collection_t::visit(DVMNode* node, uint32_t id)
{
    // The reset method pushes the port number just before it starts discovery through that port,
    // so the last element is the port being explored. A visit before any push would read an empty
    // vector.
    const uint32_t port = port_indices.back();
    // Nodes are compared by getNode because the pointer passed in may be an arc standing for the
    // node. The same node and id found twice through port 0 give one record; found through ports 0
    // and 1 they give two.
    for (const DVMNodeRecord& record : records)
        if (record.port == port && record.node->getNode() == node->getNode() && record.id == id)
            return;
    DVMNodeRecord record;
    record.owner = owner;
    record.node = node;
    record.id = id;
    record.port = port;
    // A visit cannot tell which side it serves; reset marks the upstream records once discovery is
    // done.
    record.isUpstream = false;
    records.push_back(record);
}

// Each call makes a new arc, even for an id used before. The mapper owns it until its destructor
// runs, and the returned pointer survives growth of the vector, since only the owning pointers
// move.
template <unsigned N, unsigned M>
DVMNodeArc* PVBusMapper<N, M>::getArc(uint32_t id)
{
    port_bindings.emplace_back(new DVMNodeArc(this, id));
    return port_bindings.back().get();
}

template <unsigned N, unsigned M>
void PVBusMapper<N, M>::registerWithDownstreamVisitor(DVM::DownstreamVisitor* visitor, uint32_t id)
{
    // The mapper shows itself as a node only when it handles this direction. When the direction is
    // forwarded, discovery passes by the mapper to the nodes beyond it.
    if (dvm_from_upstream == handlingHandle)
        visitor->visit(this, id);
}

template <unsigned N, unsigned M>
void PVBusMapper<N, M>::registerWithUpstreamVisitor(DVM::UpstreamVisitor* visitor, uint32_t id)
{
    if (dvm_from_downstream == handlingHandle)
        visitor->visit(this, id);
}

template <unsigned N, unsigned M>
void PVBusMapper<N, M>::discoverFromUpstream(DVM::DownstreamVisitor* visitor)
{
    // The id is 0 because the constructor binds this method to slave port 0 alone.
    registerWithDownstreamVisitor(visitor, 0);
}

template <unsigned N, unsigned M>
const std::string& PVBusMapper<N, M>::dvmNodeName() const
{
    // The name is built on first use and kept, because the callers receive a reference and need a
    // string that outlives the call. It does not follow a later change of the hierarchical name.
    if (dvm_node_name.empty())
        dvm_node_name = getHierarchicalName();
    return dvm_node_name;
}

template <unsigned N, unsigned M>
void PVBusMapper<N, M>::reset()
{
    // The lists are rebuilt from nothing, so nodes that can no longer be reached drop out and a
    // repeated reset adds no duplicates.
    upstream_nodes.records.clear();
    downstream_nodes.records.clear();
    for (unsigned i = 0; i < N; ++i) {
        // Set even when the port is unbound, so that after a reset an empty list means no nodes
        // were found, not that discovery has yet to run.
        upstream_nodes.initialised = true;
        if (!pvbus_s[i].discoverUpstreamParentDVMNodes.isUnbound()) {
            upstream_nodes.port_indices.push_back(i);
            pvbus_s[i].discoverUpstreamParentDVMNodes(&upstream_nodes);
        }
    }
    for (DVMNodeRecord& record : upstream_nodes.records)
        record.isUpstream = true;
    for (unsigned j = 0; j < M; ++j) {
        downstream_nodes.initialised = true;
        if (!pvbus_m[j].discoverDownstreamChildDVMNodes.isUnbound()) {
            downstream_nodes.port_indices.push_back(j);
            pvbus_m[j].discoverDownstreamChildDVMNodes(&downstream_nodes);
        }
    }
    for (DVMNodeRecord& record : downstream_nodes.records)
        record.isUpstream = false;
    // Owner handlers are needed only for a direction the mapper handles itself; with neither
    // handled there is nothing to check.
    if (dvm_from_downstream != handlingHandle && dvm_from_upstream != handlingHandle)
        return;
    // The handler names cross over: messages coming from downstream need the upstream handler and
    // those from upstream need the downstream one. An empty text means nothing required is
    // missing.
    const std::string text = missingDVMHandlerText(
        dvm_from_downstream == handlingHandle && control.handleUpstreamDVMMessageFromDownstream.isUnbound(),
        dvm_from_upstream == handlingHandle && control.handleDownstreamDVMMessageFromUpstream.isUnbound());
    if (text.empty())
        return;
    // Whatever is buffered goes out before the process ends.
    std::cout.flush();
    std::cerr << getHierarchicalName() << ": *** ERROR detected on what is bound to the control port." << std::endl
              << text << std::endl
              << "Only option is to exit (ungracefully)!" << std::endl;
    std::cerr.flush();
    std::fflush(nullptr);
    std::exit(1);
}

template <unsigned N, unsigned M>
void PVBusMapper<N, M>::onControlReset(int /*level*/)
{
    reset();
}

template <unsigned N, unsigned M>
void PVBusMapper<N, M>::print(std::ostream& out, const std::string& indent)
{
    out << getHierarchicalName() << ": dvm_from_upstream:" << handlingName(dvm_from_upstream)
        << " dvm_from_downstream:" << handlingName(dvm_from_downstream)
        << " upstream_snoop_handling:" << handlingName(upstream_snoop_handling)
        << " upstream_busmapchanged_handling:" << busMapChangedHandlingName(upstream_busmapchanged_handling);
    // The handlers are listed by what the owner has bound, not by policy, so one can appear
    // although its direction is forwarded.
    if (!control.handleUpstreamDVMMessageFromDownstream.isUnbound())
        out << " handleUpstreamDVMMessage:implemented";
    if (!control.handleDownstreamDVMMessageFromUpstream.isUnbound())
        out << " handleDownstreamDVMMessage:implemented";
    out << '\n' << indent << "Upstream nodes:-\n";
    printDVMNodeCollection(out, indent + "    ", upstream_nodes.initialised, upstream_nodes.records);
    out << '\n' << indent << "Downstream nodes:-\n";
    printDVMNodeCollection(out, indent + "    ", downstream_nodes.initialised, downstream_nodes.records);
}

template <unsigned N, unsigned M>
DVM::error_response_t PVBusMapper<N, M>::handleDVMMessageFromUpstream(DVMNode* sender, uint32_t id,
                                                                      DVM::Message* message)
{
    // The owner gets the underlying node, not the arc, so it can compare the sender with the value
    // from getMyArcIdentifier, which is also a getNode result. The handler is not tested here;
    // reset has already ended the process if a handled direction lacked one.
    return control.handleDownstreamDVMMessageFromUpstream(id, sender->getNode(), message);
}

template <unsigned N, unsigned M>
DVM::error_response_t PVBusMapper<N, M>::handleDVMMessageFromDownstream(DVMNode* sender, uint32_t id,
                                                                        DVM::Message* message)
{
    return control.handleUpstreamDVMMessageFromDownstream(id, sender->getNode(), message);
}

template <unsigned N, unsigned M>
bool PVBusMapper<N, M>::getDVMNodesCanSendTo(std::vector<DVMNodeRecord>& upstream,
                                             std::vector<DVMNodeRecord>& downstream)
{
    // Before the first reset this returns false and leaves both vectors untouched. Afterwards
    // their old contents are replaced by copies, which go out of date at the next reset and do not
    // own the nodes they point to.
    if (!upstream_nodes.initialised || !downstream_nodes.initialised)
        return false;
    upstream = upstream_nodes.records;
    downstream = downstream_nodes.records;
    return true;
}

template <unsigned N, unsigned M>
void* PVBusMapper<N, M>::getMyArcIdentifier()
{
    return getNode();
}

template <unsigned N, unsigned M>
void PVBusMapper<N, M>::printDVMNodes(std::ostream& out, const std::string& indent)
{
    print(out, indent);
}

template <unsigned N, unsigned M>
void PVBusMapper<N, M>::injectSnoopRequest(COH::SnoopRequest* request, bool debug)
{
    // Port 0 is also the slave port that forwarded snoops are connected to.
    injectSnoopRequestOnUpstreamPort(0, request, debug);
}

template <unsigned N, unsigned M>
void PVBusMapper<N, M>::injectSnoopRequestOnUpstreamPort(uint32_t index, COH::SnoopRequest* request, bool debug)
{
    // An index past the port array names no port.
    if (index >= N)
        return;
    if (debug)
        pvbus_s[index].debugCOHSnoopRequest(request);
    else
        pvbus_s[index].cohSnoopRequest(request);
}

template <unsigned N, unsigned M>
void PVBusMapper<N, M>::handleSnoopFromDownstream(COH::SnoopRequest* request)
{
    // Normal and debug snoops share one owner handler, and the flag tells them apart. The binding
    // exists only under the handle policy; forwarded snoops do not come through here.
    control.handleSnoopRequest(request, false);
}

template <unsigned N, unsigned M>
void PVBusMapper<N, M>::handleDebugSnoopFromDownstream(COH::SnoopRequest* request)
{
    control.handleSnoopRequest(request, true);
}

} // namespace pv
