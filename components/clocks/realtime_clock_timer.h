#pragma once
// A 64-bit timer whose ticks pass in host time: set(n) expires n / frequency
// seconds of the host's steady clock later, whatever the simulation does
// meanwhile. A worker thread "ZM RTC Worker", created at the first set,
// waits for the deadline and hands the expiry to the simulation thread
// through an asynchronous signal, where "timer_callback" is called; a
// non-zero answer sets the timer again from the moment of handling.
//
// The worker touches only the message queue and the asynchronous signal's
// signal; everything else runs on the simulation thread.

#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "components/clocks/timer_callback64_port.h"
#include "components/clocks/timer_control64.h"
#include "framework/component.h"
#include "framework/value_port64.h"
#include "host/timed_message_queue.h"

namespace ke {
class AsyncSignal;
}

class RealtimeClockTimerTUVO;

class RealtimeClockTimer : public ke::Component {
public:
    // Commands to the worker; expired is the queue's own time-out.
    enum MessageKind : uint32_t { Start = 0, Stop = 1, Expired = 2, Quit = 3 };

    // The frequency used by a set before any was given.
    static constexpr uint64_t defaultFrequency = 100000000;

    RealtimeClockTimer(const std::string& name, ke::SimulationContext* context);
    // Ends a worker still running (a timer destroyed without its terminate phase).
    ~RealtimeClockTimer() override;

    ke::ValuePort64 set_frequency;
    ke::TimerControl64 timer_control;
    ke::TimerCallback64Port timer_callback;

    uint64_t getFrequency() const { return frequency_; }

private:
    void setFrequency(uint64_t hz);
    void set(uint64_t ticks);
    void cancel();
    bool isSet();
    uint64_t remaining();
    void init();
    void terminate();
    void onExpiry();

    void push(MessageKind kind, double value);
    void stopWorker();
    void workerLoop();

    uint64_t frequency_ = 0;
    double ticksPerNanosecond_ = 0;
    bool due_ = false;
    double deadline_ = 0;
    zv::TimedMessageQueue queue_;
    bool workerStarted_ = false;
    std::thread worker_;
    std::unique_ptr<ke::AsyncSignal> asyncSignal_;
    std::unique_ptr<RealtimeClockTimerTUVO> debug_;
};
