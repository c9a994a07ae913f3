/*
 * Runs a one-shot timer against the host's steady clock. The methods behind the ports keep the
 * deadline and the due flag and send Start, Stop and Quit messages to a worker thread, which is
 * created at the first set and waits on the queue. When a deadline passes, the worker raises the
 * asynchronous signal, whose callback onExpiry tells the peer and may arm the timer again. The
 * worker never reads the due flag, so onExpiry has to decide whether an expiry still counts.
 */
#include "components/clocks/realtime_clock_timer.h"

#include "components/clocks/async_signal.h"
#include "components/clocks/realtime_clock_timer_tuvo.h"
#include "host/steady_clock.h"
#include "host/thread_helpers.h"

#include <cstring>

namespace {

const double nanosecondsPerSecond = 1e9;
// The longest wait a set asks for: 2^63 nanoseconds.
const double longestWait = 9223372036854775808.0;

double now()
{
    // A double holds whole nanoseconds exactly up to 2^53, about 104 days; larger readings are
    // rounded.
    return static_cast<double>(zv::steadyClockNanoseconds());
}

zv::TimedMessage makeMessage(uint32_t kind, double value)
{
    zv::TimedMessage m;
    m.kind = kind;
    // The bit pattern is copied, not converted, so the fraction survives the queue; valueOf
    // reverses this.
    std::memcpy(&m.value, &value, sizeof value);
    return m;
}

double valueOf(const zv::TimedMessage& m)
{
    double value;
    std::memcpy(&value, &m.value, sizeof value);
    return value;
}

} // namespace

RealtimeClockTimer::RealtimeClockTimer(const std::string& name, ke::SimulationContext* context)
    : ke::Component(name, context)
{
    debug_.reset(new RealtimeClockTimerTUVO(this, context));
    asyncSignal_.reset(new ke::AsyncSignal(makeChildName("async_signal_handler"), context));
    publishPeerPort("set_frequency", &set_frequency);
    publishSlavePort("timer_control", &timer_control);
    publishPeerPort("timer_callback", &timer_callback);
    set_frequency.setValue.bind<&RealtimeClockTimer::setFrequency>(this);
    timer_control.set.bind<&RealtimeClockTimer::set>(this);
    timer_control.cancel.bind<&RealtimeClockTimer::cancel>(this);
    timer_control.isSet.bind<&RealtimeClockTimer::isSet>(this);
    timer_control.remaining.bind<&RealtimeClockTimer::remaining>(this);
    asyncSignal_->async_callback.signal.bind<&RealtimeClockTimer::onExpiry>(this);
    getControlPort().init.bind<&RealtimeClockTimer::init>(this);
    getControlPort().terminate.bind<&RealtimeClockTimer::terminate>(this);
    addTUVOInterface("", debug_->ObtainInterface("eslapi.TUVO2", 0, nullptr));
}

RealtimeClockTimer::~RealtimeClockTimer()
{
    // The worker calls the asynchronous signal: it must end before the signal goes.
    if (worker_.joinable()) {
        push(Quit, 0);
        if (worker_.get_id() == std::this_thread::get_id())
            worker_.detach();
        else
            worker_.join();
    }
    removeTUVOInterface("");
}

void RealtimeClockTimer::push(MessageKind kind, double value)
{
    queue_.push(makeMessage(kind, value));
}

void RealtimeClockTimer::setFrequency(uint64_t hz)
{
    frequency_ = hz;
    ticksPerNanosecond_ = static_cast<double>(hz) / nanosecondsPerSecond;
}

void RealtimeClockTimer::set(uint64_t ticks)
{
    // Handling zero first also keeps it out of the modulo. 100 MHz divides 10^9 evenly; 24 MHz
    // leaves a remainder and only draws the warning, and the timer still starts.
    if (frequency_ == 0)
        frequency_ = defaultFrequency;
    else if (1000000000u % frequency_ != 0)
        messagef(Warning, "%s: accuracy problem - frequency should be a divisor of 10^9",
                 getHierarchicalName().c_str());
    // Computed again because the default may just have replaced a zero. At 100 MHz this is 0.1, so
    // 500 ticks wait 5000 ns.
    ticksPerNanosecond_ = static_cast<double>(frequency_) / nanosecondsPerSecond;
    double wait = static_cast<double>(ticks) / ticksPerNanosecond_;
    if (wait > longestWait)
        wait = longestWait;
    deadline_ = now() + wait;
    due_ = true;
    // The queue keeps the message until the worker exists, so it may be sent before the thread
    // starts. Setting a running timer needs no Stop, as a newer Start replaces the worker's
    // deadline.
    push(Start, deadline_);
    if (!workerStarted_) {
        workerStarted_ = true;
        // std::thread reports a failed creation with std::system_error.
        worker_ = std::thread(&RealtimeClockTimer::workerLoop, this);
        pthread_t handle = worker_.native_handle();
        zv::setThreadName(&handle, "ZM RTC Worker");
    }
}

void RealtimeClockTimer::cancel()
{
    if (!due_)
        return;
    // The flag changes at once, so isSet and remaining answer correctly before the worker has seen
    // the Stop.
    due_ = false;
    push(Stop, 0);
}

bool RealtimeClockTimer::isSet()
{
    return due_;
}

uint64_t RealtimeClockTimer::remaining()
{
    if (!due_)
        return 0;
    const double left = deadline_ - now();
    // Catches a deadline already passed; converting a negative double to an unsigned integer would
    // be undefined.
    if (!(left > 0))
        return 0;
    // Rounds down twice: 1999.7 ns left at 0.1 ticks per nanosecond becomes 1999 ns, then 199
    // ticks.
    const double wholeNanoseconds = static_cast<double>(static_cast<uint64_t>(left));
    return static_cast<uint64_t>(wholeNanoseconds * ticksPerNanosecond_);
}

void RealtimeClockTimer::init()
{
    // Forgets an earlier frequency, so a set without a new setFrequency falls back to the default.
    frequency_ = 0;
    ticksPerNanosecond_ = 0;
    // A worker that already runs stays the only one.
    workerStarted_ = worker_.joinable();
}

void RealtimeClockTimer::terminate()
{
    timer_control.cancel();
    stopWorker();
}

void RealtimeClockTimer::stopWorker()
{
    push(Quit, 0);
    if (worker_.joinable()) {
        // Joining from the worker itself, or a failed join, throws std::system_error.
        worker_.join();
    }
}

void RealtimeClockTimer::onExpiry()
{
    if (!due_)
        return; // cancelled after the worker sent the expiry
    // Cleared before the callback, so the peer finds the timer idle while it runs. A nonzero
    // answer arms it again, counted from now and not from the old deadline.
    due_ = false;
    const uint64_t again = timer_callback.signal();
    if (again != 0)
        timer_control.set(again);
}

void RealtimeClockTimer::workerLoop()
{
    double deadline = 0;
    while (true) {
        // A deadline of 0 means nothing is pending, so the worker sleeps until a message comes;
        // otherwise it waits no longer than the deadline.
        const zv::TimedMessage m = deadline == 0 ? queue_.popBlocking() : queue_.pop(deadline);
        switch (m.kind) {
        case Start:
            deadline = valueOf(m);
            break;
        case Stop:
            deadline = 0;
            break;
        case Expired:
            asyncSignal_->signal();
            // Without this the passed deadline would end the next wait at once and raise the
            // signal again and again.
            deadline = 0;
            break;
        case Quit:
            return;
        default:
            break;
        }
    }
}
