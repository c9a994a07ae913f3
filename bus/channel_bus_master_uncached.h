#pragma once
// The handler side of a bus master: the bottom handler of every channel
// the master creates, which sends requests out through the master's bus
// port ("doReadAccess" / "doWriteAccess").

#include "bus/channel/access_direction.h"
#include "bus/channel/channel.h"
#include "bus/tx_result.h"
#include "framework/trace/trace_source_t.h"

#include <memory>

namespace FastRAM {
class BusMaster;
}
namespace ProcessSingleton {
template <class T>
class Pointer;
}

namespace pv {

class Bus;

class ChannelBusMasterUncached : public Channel<AccessRead>::Handler, public Channel<AccessWrite>::Handler {
public:
    // "ArchMsg.Warning.BusDeadlockDetected", fields MASTER_RESET,
    // INTERCONNECT_RESET, SLAVE_RESET.
    class bus_deadlock_trace_t : public trace_source_t<void (*)(bool, bool, bool)> {
    public:
        void declareFields() override;
    };

    // With a fast-memory configuration in force, obtains the process's
    // store (built and configured on first use) and asks it whether the
    // master named as its bus port may use it.
    explicit ChannelBusMasterUncached(Bus* busPort);
    // Releases the store handle: the last one destroys the store.
    ~ChannelBusMasterUncached() override;

    Tx_Result handle(DownstreamRequest<AccessRead>& request) override;
    Tx_Result handle(DownstreamRequest<AccessWrite>& request) override;

    Channel<AccessRead>::Handler* readHandler() { return this; }
    Channel<AccessWrite>::Handler* writeHandler() { return this; }

    // Fires "ArchMsg.Warning.BusDeadlockDetected" when it is active.
    void reportBusDeadlock(bool slaveReset, bool interconnectReset, bool masterReset);

    Bus* busPort() const { return busPort_; }
    // This master may use the fast-memory store.
    bool fastRamEnabled() const { return fastRamEnabled_; }
    // The fast-memory store, null when no fast-memory configuration is in
    // force. setFastRam puts another store in its place (for rigs that
    // fill one by hand).
    FastRAM::BusMaster* fastRam() const { return fastRam_; }
    void setFastRam(FastRAM::BusMaster* store, bool enabled)
    {
        fastRam_ = store;
        fastRamEnabled_ = store != nullptr && enabled;
    }
    // Named, described and given its fields by the bus master component
    // when it has a debug interface.
    bus_deadlock_trace_t& deadlockTrace() { return deadlockTrace_; }

private:
    bus_deadlock_trace_t deadlockTrace_;
    std::unique_ptr<ProcessSingleton::Pointer<FastRAM::BusMaster>> fastRamHandle_;
    bool fastRamEnabled_ = false;
    FastRAM::BusMaster* fastRam_ = nullptr;
    Bus* busPort_;
};

} // namespace pv
