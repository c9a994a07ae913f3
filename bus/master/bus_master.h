#pragma once
// The bus master component ("PVBusMaster") behind every bus master port:
// the "control" port that hands out transaction generators and resets the
// channels, the "reset" signal, the "pvbus_m" bus port with the channel
// side behind it, the master's topology node and, with a simulation
// context, a debug stub carrying the bus-deadlock trace. The generator
// makers come with BusMasterImpl.

#include "bus/bus.h"
#include "bus/bus_node.h"
#include "bus/channel_bus_master.h"
#include "bus/master/master_bus_node.h"
#include "bus/transaction_master_control.h"
#include "framework/component.h"
#include "framework/signal.h"

#include <cstdint>
#include <string>

namespace zv {
class TUVOTraceStub;
}

namespace pv {

class BusMaster : public ke::Component, public BusNode::Handler {
public:
    // `name` may carry the owner's name before a ":" (the instance name is
    // the text after it); it is also the node name of "pvbus_m", so the
    // channel side decides the FastRAM permission on the full name.
    BusMaster(const std::string& name, ke::SimulationContext* context);
    ~BusMaster() override;

    // 0: discovery from "pvbus_m"; 3: quit, 4 and 5: error and warning
    // messages, each taken only when the control behaviour is bound.
    bool handleEvent(uint32_t event, const char* text) override;

    // The debug stub, null without a simulation context.
    zv::TUVOTraceStub* traceStub() const { return traceStub_; }

    TransactionMasterControl control;
    ke::Signal reset;
    Bus pvbus_m;
    ChannelBusMaster master;
    MasterBusNode node;

private:
    // The channels are reset when the line is released (leaves Set) after
    // having been set; a release without an earlier set does nothing.
    void resetSignal(ke::Signal::State state);
    void controlReset();
    // The component's reset: the whole-system discovery, once per process.
    void componentReset(int level);

    zv::TUVOTraceStub* traceStub_ = nullptr;
    uint8_t resetWasLow_ = 0;
};

} // namespace pv
