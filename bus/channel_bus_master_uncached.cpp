/*
 * Forwards the requests that reach the bottom of a channel's handler stack through the master's
 * bus port. The constructor also settles whether this master may use the process's fast-memory
 * store, and a trace source reports potential deadlocks with three reset flags.
 */
#include "bus/channel_bus_master_uncached.h"

#include "bus/bus.h"
#include "bus/downstream_request.h"
#include "bus/master/fast_ram_bus_master.h"
#include "bus/slave/fast_ram_config.h"
#include "host/process_singleton_pointer.h"

namespace pv {

ChannelBusMasterUncached::ChannelBusMasterUncached(Bus* busPort) : busPort_(busPort)
{
    // Without the configuration no handle is made, so the store stays null and the enabled flag
    // false.
    if (!FastRAM::FastRAMConfig::isEnabled())
        return;
    // Kept as a member because the handle keeps the store alive while fastRam_ points at it.
    fastRamHandle_.reset(new ProcessSingleton::Pointer<FastRAM::BusMaster>("FastRAM"));
    fastRam_ = fastRamHandle_->get();
    if (fastRam_ == nullptr)
        return;
    // The port has no parent yet: its name is the one the bus master was
    // built with.
    const std::string name = busPort != nullptr ? busPort->getHierarchicalName() : std::string();
    fastRamEnabled_ = fastRam_->isMasterEnabled(name.c_str());
}

// Defined here because the unique_ptr needs the complete Pointer type, which the header only
// declares.
ChannelBusMasterUncached::~ChannelBusMasterUncached() = default;

void ChannelBusMasterUncached::bus_deadlock_trace_t::declareFields()
{
    using trace_source_details::enum_table;
    declareDefaults("ArchMsg.Warning.BusDeadlockDetected", "A potential bus deadlock has been detected");
    // This order must match the arguments that reportBusDeadlock passes to fire(): master,
    // interconnect, slave.
    declareSignatureFields({"MASTER_RESET", "INTERCONNECT_RESET", "SLAVE_RESET"},
                           {enum_table("Bus master reset"), enum_table("Bus interconnect reset"),
                            enum_table("Bus slave reset")});
}

void ChannelBusMasterUncached::reportBusDeadlock(bool slaveReset, bool interconnectReset, bool masterReset)
{
    // The fields by name: the source's order differs from the caller's.
    deadlockTrace_.fire(masterReset, interconnectReset, slaveReset);
}

Tx_Result ChannelBusMasterUncached::handle(DownstreamRequest<AccessRead>& request)
{
    // Needs a non-null port, although the constructor accepts null.
    return busPort_->doReadAccess(&request);
}

Tx_Result ChannelBusMasterUncached::handle(DownstreamRequest<AccessWrite>& request)
{
    return busPort_->doWriteAccess(&request);
}

} // namespace pv
