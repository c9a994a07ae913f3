#pragma once
// The host side of the virtual ethernet link, shared by the TAP adapter and
// the user-mode network: the worker thread "ZM VEPBackend" that repeats the
// back end's workerStep until stopped, and the frame ring that carries the
// frames it reads to the simulation thread, where the asynchronous signal's
// callback hands them to the controller through sendToMaster.
//
// The worker reaches the simulation thread only through pushToTarget; it
// never invokes a behaviour or writes a message.

#include <atomic>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <thread>

#include "components/network/hostbridge/frame_ring.h"

namespace ke {
class AsyncSignal;
class Params;
class SimulationContext;
} // namespace ke

class HostBridgeComponent;
class VirtualEthernet;

class VEPBackend {
public:
    VEPBackend(ke::SimulationContext* context, HostBridgeComponent* owner, VirtualEthernet* port, int32_t offload);

    // A frame from the controller, on the simulation thread; false makes the
    // bridge warn. `written`, when given, receives the bytes taken.
    virtual bool send(const uint8_t* data, int32_t length, int32_t* written) = 0;
    // One pass of the worker; must come back soon after wake.
    virtual void workerStep() = 0;
    virtual void beforeStart() {}
    virtual void wake() {}
    virtual ~VEPBackend();
    virtual bool open(const ke::Params& params);
    virtual bool setOffload(int32_t value);
    virtual uint32_t stateValue3() { return 0; }
    virtual uint64_t macAddress() { return 0; }

    // Stops a running worker (emptying the ring), prepares, starts a new one.
    void start();
    // Without a worker nothing happens; else the worker is joined and the
    // ring emptied.
    void stop();
    bool isRunning() const { return worker_.joinable(); }
    int32_t offloadValue() const { return offload; }

    // Worker side of the hand-over: false (nothing stored) when the ring
    // cannot take the frame, 0 bytes or more than FrameRing::maxFrame.
    bool pushToTarget(const uint8_t* data, uint32_t length);
    // Simulation side: every frame present goes to sendToMaster.
    void deliverFrames();

    // Writes "<short name>: " into `stream` and answers it.
    std::ostream& messagePrefix(std::ostream& stream) const;

    const FrameRing& toTargetRing() const { return toTarget; }

protected:
    bool stopRequested() const { return stopRequested_.load(std::memory_order_acquire); }

    HostBridgeComponent* owner;
    VirtualEthernet* port;
    int32_t offload;

private:
    std::thread worker_;
    std::unique_ptr<ke::AsyncSignal> asyncSignal_;
    FrameRing toTarget;
    std::atomic<bool> stopRequested_{false};
    // A delivery is queued on the simulation thread and has not started:
    // frames pushed meanwhile go with it, without another signal.
    std::atomic<bool> deliveryQueued_{false};
};
