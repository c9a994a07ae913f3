/*
 * Runs a back end's worker thread and carries the frames it reads to the simulation thread. The
 * worker pushes a frame into the ring and raises the asynchronous signal unless a delivery is
 * already queued; deliverFrames then empties the ring into sendToMaster. start and stop bracket
 * the worker's life, and stop leaves the ring empty for the next one.
 */
#include "components/network/hostbridge/vep_backend.h"

#include <ostream>
#include <system_error>

#include "components/clocks/async_signal.h"
#include "components/network/hostbridge/ethernet_frame.h"
#include "components/network/hostbridge/host_bridge_component.h"
#include "components/network/hostbridge/virtual_ethernet.h"
#include "host/thread_helpers.h"

VEPBackend::VEPBackend(ke::SimulationContext* context, HostBridgeComponent* owner, VirtualEthernet* port,
                       int32_t offload)
    : owner(owner), port(port), offload(offload),
      asyncSignal_(new ke::AsyncSignal(owner != nullptr ? owner->makeChildName("async") : "async", context))
{
    asyncSignal_->async_callback.signal.bind<&VEPBackend::deliverFrames>(this);
}

VEPBackend::~VEPBackend()
{
    // Virtual calls no longer reach a derived class here, so a back end whose worker needs its own
    // wake must call stop in its own destructor.
    stop();
    toTarget.clear();
}

bool VEPBackend::open(const ke::Params&) { return true; }

bool VEPBackend::setOffload(int32_t value)
{
    offload = value;
    return true;
}

void VEPBackend::start()
{
    stop();
    beforeStart();
    try {
        worker_ = std::thread([this] {
            while (!stopRequested())
                workerStep();
        });
    } catch (const std::system_error&) {
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again),
                                "the worker thread of the host bridge cannot be created");
    }
    pthread_t handle = worker_.native_handle();
    zv::setThreadName(&handle, "ZM VEPBackend");
}

void VEPBackend::stop()
{
    if (!worker_.joinable())
        return;
    // The flag must be set before wake, or the woken worker could find it still false and wait
    // again.
    stopRequested_.store(true, std::memory_order_release);
    wake();
    worker_.join();
    worker_ = std::thread();
    stopRequested_.store(false, std::memory_order_release);
    // The join has ended the producer, as FrameRing::clear requires.
    toTarget.clear();
}

bool VEPBackend::pushToTarget(const uint8_t* data, uint32_t length)
{
    if (!toTarget.push(data, length))
        return false;
    // Both sides exchange the flag, so their exchanges are ordered: either
    // the pass comes later and sees this frame, or this sees that no pass
    // is queued.
    if (!deliveryQueued_.exchange(true, std::memory_order_acq_rel))
        asyncSignal_->signal();
    return true;
}

void VEPBackend::deliverFrames()
{
    // Cleared before the ring is drained: a frame pushed after the last front would otherwise find
    // the flag set and raise no signal.
    deliveryQueued_.exchange(false, std::memory_order_acq_rel);
    uint8_t* data = nullptr;
    uint32_t length = 0;
    while (toTarget.front(data, length)) {
        EthernetFrame frame(data, static_cast<int32_t>(length));
        if (port != nullptr && !port->sendToMaster.isUnbound())
            port->sendToMaster(&frame);
        // The frame points into the ring's memory, so the record is released only after
        // sendToMaster has returned.
        toTarget.release();
    }
}

std::ostream& VEPBackend::messagePrefix(std::ostream& stream) const
{
    if (owner != nullptr)
        stream << owner->shortName() << ": ";
    return stream;
}
