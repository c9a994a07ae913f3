/*
 * Builds the bus port's behaviour table and joins two such ports behaviour by behaviour. The
 * constructor enters the connectors by name, while connectBehaviours links the ones a bit mask
 * selects directly, without going through those names.
 */
#include "bus/bus.h"

#include "framework/connector_base.h"

namespace pv {

Bus::Bus(int flag)
{
    setProtocolName("Qor::pv.PVBus");
    // Eleven is the full count, with both DVM discovery entries; a port made with a non-zero flag
    // fills nine.
    reserveBehaviours(11);
    addBehaviour("read", read);
    addBehaviour("write", write);
    addBehaviour("debugRead", debugRead);
    addBehaviour("debugWrite", debugWrite);
    addBehaviour("busMapChanged", busMapChanged);
    if (flag == 0) {
        addBehaviour("discoverDownstreamChildDVMNodes", discoverDownstreamChildDVMNodes);
        addBehaviour("discoverUpstreamParentDVMNodes", discoverUpstreamParentDVMNodes);
    }
    addBehaviour("cohSnoopRequest", cohSnoopRequest);
    addBehaviour("debugCOHSnoopRequest", debugCOHSnoopRequest);
    addBehaviour("doReadAccess", doReadAccess);
    addBehaviour("doWriteAccess", doWriteAccess);
}

Bus::~Bus() = default;

void Bus::connectBehaviours(Bus& other, uint32_t mask)
{
    // Table order, except that DVM downstream discovery comes before the
    // bus-map behaviour.
    ke::ConnectorBase* const mine[] = {&read, &write, &debugRead, &debugWrite, &discoverDownstreamChildDVMNodes,
                                       &busMapChanged, &discoverUpstreamParentDVMNodes, &cohSnoopRequest,
                                       &debugCOHSnoopRequest, &doReadAccess, &doWriteAccess};
    ke::ConnectorBase* const theirs[] = {&other.read, &other.write, &other.debugRead, &other.debugWrite,
                                         &other.discoverDownstreamChildDVMNodes, &other.busMapChanged,
                                         &other.discoverUpstreamParentDVMNodes, &other.cohSnoopRequest,
                                         &other.debugCOHSnoopRequest, &other.doReadAccess, &other.doWriteAccess};
    // The three arrays run in parallel, so index i must mean the same behaviour in all of them,
    // and a new one has to go in at the same place in each. Bits 4 to 6 belong to no behaviour:
    // mask 0x73 connects just read and write.
    const uint32_t bits[] = {bitRead, bitWrite, bitDebugRead, bitDebugWrite, bitDiscoverDownstream,
                             bitBusMapChanged, bitDiscoverUpstream, bitCohSnoopRequest, bitDebugCohSnoopRequest,
                             bitDoReadAccess, bitDoWriteAccess};
    for (size_t i = 0; i < sizeof(bits) / sizeof(bits[0]); ++i)
        if ((mask & bits[i]) != 0)
            mine[i]->connectTo(*theirs[i]);
}

} // namespace pv
