/*
 * Gives the control port its protocol name and adds each connector under the same name as its
 * member. Nothing is bound here: the mapper's constructor later binds its own methods, and the
 * owner's side comes with the connection, so the mapper tests isUnbound on remap before it asks
 * for a route.
 */
#include "bus/mapper/pv_bus_mapper_control.h"

namespace pv {

PVBusMapperControl::PVBusMapperControl()
{
    setProtocolName("Qor::pv.PVBusMapperControl");
    addBehaviour("remap", remap);
    addBehaviour("allBusMapChanging", allBusMapChanging);
    addBehaviour("sendAllBusMapChangingToUpstreamPort", sendAllBusMapChangingToUpstreamPort);
    addBehaviour("handleUpstreamDVMMessageFromDownstream", handleUpstreamDVMMessageFromDownstream);
    addBehaviour("handleDownstreamDVMMessageFromUpstream", handleDownstreamDVMMessageFromUpstream);
    addBehaviour("getDVMNodesCanSendTo", getDVMNodesCanSendTo);
    addBehaviour("sendDVMMessage", sendDVMMessage);
    addBehaviour("getMyArcIdentifier", getMyArcIdentifier);
    addBehaviour("printDVMNodes", printDVMNodes);
    addBehaviour("handleSnoopRequest", handleSnoopRequest);
    addBehaviour("injectSnoopRequest", injectSnoopRequest);
    addBehaviour("injectSnoopRequestOnUpstreamPort", injectSnoopRequestOnUpstreamPort);
    addBehaviour("reset", reset);
}

PVBusMapperControl::~PVBusMapperControl() = default;

} // namespace pv
