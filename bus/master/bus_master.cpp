/*
 * Wires the bus master's ports to its channel side and to bus discovery. The constructor publishes
 * the ports and binds their resets: the signal and the control port reset the channels, while the
 * component's own reset asks BusMapSingleton for discovery. Events come back through handleEvent,
 * which discovers downstream of pvbus_m or passes quit and messages to the control port.
 */
#include "bus/master/bus_master.h"

#include "bus/bus_map_singleton.h"
#include "bus/master/bus_discovery_mutex.h"
#include "framework/debug/tuvo_trace_stub.h"
#include "framework/message_handler.h"

#include <mutex>

namespace pv {

namespace {

// The port carries the full name until it is published.
Bus* named(Bus& port, const std::string& name)
{
    // Runs inside the initialiser list, so pvbus_m must stay declared before master; otherwise
    // this would name a port not yet constructed.
    port.setName(name);
    return &port;
}

} // namespace

BusMaster::BusMaster(const std::string& name, ke::SimulationContext* context)
    : ke::Component(name, context), master(named(pvbus_m, name))
{
    publishSlavePort("control", &control);
    publishPeerPort("reset", &reset);
    publishMasterPort("pvbus_m", &pvbus_m);
    reset.setValue.bind<&BusMaster::resetSignal>(this);
    control.reset.bind<&BusMaster::controlReset>(this);
    getControlPort().reset.bind<&BusMaster::componentReset>(this);
    if (context == nullptr)
        return;
    // Registers its "eslapi.TUVO2" under the instance name.
    traceStub_ = new zv::TUVOTraceStub(context, "PVBusMaster", getName(), this);
    master.deadlockTrace().declareFields();
    traceStub_->getComponentTrace().registerEventSource(&master.deadlockTrace());
}

BusMaster::~BusMaster()
{
    // Goes before the members do: the stub's component trace has master's deadlock trace
    // registered as an event source.
    delete traceStub_;
}

void BusMaster::resetSignal(ke::Signal::State state)
{
    // Despite its name the flag is 1 after a Set, so Set then release resets once and a second
    // release does nothing.
    const bool wasLow = resetWasLow_ != 0;
    resetWasLow_ = state == ke::Signal::Set ? 1 : 0;
    if (state != ke::Signal::Set && wasLow)
        master.resetChannels();
}

void BusMaster::controlReset() { master.resetChannels(); }

void BusMaster::componentReset(int)
{
    // Held across the report; the mutex is recursive, so discovery started from here may take it
    // again on this thread.
    const std::lock_guard<std::recursive_mutex> held(BusDiscoveryMutex::instance().lock);
    BusMapSingleton::report(BusMapSingleton::eventFullDiscoveryOnce, nullptr);
}

bool BusMaster::handleEvent(uint32_t event, const char* text)
{
    ke::KEControlProtocol& controlPort = getControlPort();
    switch (event) {
    case BusMapSingleton::eventDiscover: {
        const std::string name = getHierarchicalName();
        node.discoverDownstream(pvbus_m, name.c_str());
        node.setName(name.c_str(), true);
        return true;
    }
    case BusMapSingleton::eventExitRequested:
        // False tells the caller that the event was not taken, here because nothing is bound to
        // quit.
        if (controlPort.quit.isUnbound())
            return false;
        controlPort.quit();
        return true;
    case BusMapSingleton::eventError:
    case BusMapSingleton::eventWarning:
        if (!ke::hasMessageHandler(controlPort.message))
            return false;
        controlPort.message(text != nullptr ? text : "", event == BusMapSingleton::eventError ? Error : Warning);
        return true;
    default:
        return false;
    }
}

} // namespace pv
