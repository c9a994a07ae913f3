#pragma once
// Keeps the dashboard window alive: a host thread "ZM GUI" wakes every
// delay_ms milliseconds and asks, through an asynchronous signal, for one
// call of "gui_callback" on the simulation thread; while the simulation is
// idle the control behaviour idle makes that call. At most one request is
// outstanding; a period that passes meanwhile only marks a tick pending.
// Each period's tick is used by one call, from the request or from idle.
//
// The poll thread touches only the three flags, its wake-up event and
// AsyncSignal::signal: never the model, the window or SystemC.

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

#include "components/clocks/async_signal.h"
#include "components/visualisation/gui_poll_callback.h"
#include "framework/component.h"
#include "host/event.h"

namespace ke {
class Params;
}

class GUIPoll : public ke::Component {
public:
    // delay_ms (default 50; "true" reads as 1; kept as 32 bits) and has_gui
    // (default true) come from `params`.
    GUIPoll(const std::string& name, ke::SimulationContext* context, const ke::Params& params);
    // Stops and joins a poll thread that terminate did not end; errors are
    // swallowed.
    ~GUIPoll() override;

    GUIPollCallback gui_callback;

    uint32_t getDelayMs() const { return delayMs_; }
    bool hasGui() const { return hasGui_; }
    bool isPolling() const { return pollThread_.joinable(); }
    bool isSignalPending() const { return signalPending_; }
    bool isTickPending() const { return tickPending_; }

private:
    // init: starts the poll thread when has_gui is set and none runs yet.
    void init();
    // terminate: ends the thread at once (its wait is woken) and joins it.
    void terminate();
    void idle();
    // The asynchronous signal's run on the simulation thread.
    void update();
    void pollLoop();
    void callGui();

    ke::AsyncSignal updateCallback_;
    std::thread pollThread_;
    zv::Event wakeUp_;
    uint32_t delayMs_ = 50;
    bool hasGui_ = true;
    std::atomic<bool> signalPending_{false};
    std::atomic<bool> tickPending_{false};
    std::atomic<bool> stopRequested_{false};
};
