// Cost of one simulated second of the timers and watchdogs on the real
// scheduler mapping (the real-time clock too, started and stopped, and its
// data and match reads): a Lasko timer counting down from 0xFFFFFFFF at four
// clock rates and disabled, a generic timer frame and the generic watchdog
// armed 10 s ahead on the system counter at 1 MHz and 1 GHz, and the board
// watchdog running from 0xFFFFFFFF at 1 MHz. Each reports
// the scheduler events (timer expiries) per simulated second; none of them
// ticks, so the count stays at most one whatever the rate.

#define SC_INCLUDE_DYNAMIC_PROCESSES
#include <systemc>

#include "bus/access_descriptor.h"
#include "bus/pvbusmaster_t.h"
#include "bus/request_head.h"
#include "bus/transaction_attributes.h"
#include "components/clocks/frequency_source_with_observers.h"
#include "components/clocks/memory_mapped_counter_module.h"
#include "framework/clock_signal.h"
#include "framework/component_registry.h"
#include "framework/ke_control_protocol.h"
#include "framework/scheduler_interface.h"
#include "framework/scheduler_timer.h"
#include "framework/simulation_context.h"
#include "framework/timer_callback.h"
#include "gen/board/component_wyvel_watchdog.h"
#include "components/clocks/clock_divider.h"
#include "components/clocks/master_clock.h"
#include "gen/onchip/component_brask_rtc.h"
#include "gen/peripherals/component_lasko_timer.h"
#include "gen/peripherals/component_memory_mapped_generic_timer.h"
#include "gen/peripherals/component_memory_mapped_generic_watchdog.h"
#include "gen/program/vyt_scheduler_mapping.h"
#include "gen/program/vyt_simcontroller.h"
#include "vyt/vyt_api.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// The scheduler mapping, with every timer expiry counted on the way.
class CountingScheduler : public ke::v1_scheduler::SchedulerInterfaceForComponents {
public:
    explicit CountingScheduler(ke::v1_scheduler::SchedulerInterfaceForComponents& real) : real_(real) {}

    eslapi::CAInterface* ObtainInterface(const char* name, uint32_t minRev, uint32_t* actualRev) override
    {
        if (std::strcmp(name, IFNAME) != 0 || minRev > IFREVISION)
            return nullptr;
        if (actualRev != nullptr)
            *actualRev = IFREVISION;
        return this;
    }
    ke::v1_scheduler::Timer* createTimer(const char* name, ke::v1_scheduler::TimerCallback* callback) override
    {
        callbacks_.emplace_back(new Counted(*this, callback));
        return real_.createTimer(name, callbacks_.back().get());
    }
    ke::v1_scheduler::ThreadSignal* createThreadSignal(const char* name) override
    {
        return real_.createThreadSignal(name);
    }
    void wait(ke::v1_scheduler::ThreadSignal* signal) override { real_.wait(signal); }
    // The scheduler threads of the threaded timers wait in ticks.
    void wait(uint64_t count, ke::v1_scheduler::FrequencySource* source) override { real_.wait(count, source); }
    void wait(uint64_t ticks) override { real_.wait(ticks); }
    void addCallback(ke::v1_scheduler::SchedulerCallback* callback) override { real_.addCallback(callback); }
    void removeCallback(ke::v1_scheduler::SchedulerCallback* callback) override { real_.removeCallback(callback); }
    uint64_t getCurrentSimulatedTime(void* reserved) override { return real_.getCurrentSimulatedTime(reserved); }
    double getCurrentSimulatedTimeSeconds() override { return real_.getCurrentSimulatedTimeSeconds(); }
    double getSimulatedTimeResolution() override { return real_.getSimulatedTimeResolution(); }
    ke::v1_scheduler::SchedulerThread* getCurrentThread() override { return real_.getCurrentThread(); }
    ke::v1_scheduler::SchedulerThread* createThread(const char* name,
                                                    ke::v1_scheduler::SchedulerRunnable* runnable) override
    {
        return real_.createThread(name, runnable);
    }
    void stopRequest() override { real_.stopRequest(); }
    void stopAcknowledge(ke::v1_scheduler::SchedulerRunnable* runnable) override { real_.stopAcknowledge(runnable); }

    uint64_t events = 0;

private:
    class Counted : public ke::v1_scheduler::TimerCallback {
    public:
        Counted(CountingScheduler& owner, ke::v1_scheduler::TimerCallback* inner) : owner_(owner), inner_(inner) {}
        const char* getName() const override { return inner_->getName(); }
        uint64_t timerCallback() override
        {
            ++owner_.events;
            return inner_->timerCallback();
        }

    private:
        CountingScheduler& owner_;
        ke::v1_scheduler::TimerCallback* inner_;
    };

    ke::v1_scheduler::SchedulerInterfaceForComponents& real_;
    std::vector<std::unique_ptr<Counted>> callbacks_;
};

// Context -> global interface -> "ke.ComponentRegistry" -> "scheduler".
class BenchRegistry : public ke::ComponentRegistry {
public:
    explicit BenchRegistry(eslapi::CAInterface& scheduler) : scheduler_(scheduler) {}
    eslapi::CAInterface* ObtainInterface(const char* name, uint32_t, uint32_t*) override
    {
        return std::strcmp(name, IFNAME) == 0 ? this : nullptr;
    }
    eslapi::CAInterface* findComponent(const char* name) override
    {
        return std::strcmp(name, "scheduler") == 0 ? &scheduler_ : nullptr;
    }
    void visitComponents(ComponentListVisitor* visitor) override { visitor->visit("scheduler", &scheduler_); }

private:
    eslapi::CAInterface& scheduler_;
};

class BenchGlobal : public eslapi::CAInterface {
public:
    explicit BenchGlobal(eslapi::CAInterface& registry) : registry_(registry) {}
    eslapi::CAInterface* ObtainInterface(const char* name, uint32_t, uint32_t*) override
    {
        return std::strcmp(name, ke::ComponentRegistry::IFNAME) == 0 ? &registry_ : nullptr;
    }

private:
    eslapi::CAInterface& registry_;
};

class BenchEnvironment : public ke::SimulationContext {
public:
    explicit BenchEnvironment(ke::v1_scheduler::SchedulerInterfaceForComponents& real)
        : scheduler(real), registry_(scheduler), global_(registry_)
    {
    }
    ke::ComponentBase* getSimulationEngine() override { return nullptr; }
    eslapi::CAInterface* getGlobalInterface() override { return &global_; }

    CountingScheduler scheduler;

private:
    BenchRegistry registry_;
    BenchGlobal global_;
};

class FixedClock : public ke::FrequencySourceWithObservers {
public:
    explicit FixedClock(double hz) : hz_(hz) {}
    ~FixedClock() override { tellObserversDestroyed(); }
    const char* getName() const override { return "clock"; }
    double getFrequency() const override { return hz_; }

private:
    double hz_;
};

ke::v1_scheduler::SchedulerInterfaceForComponents& realScheduler()
{
    static ke::v1_scheduler::SchedulerInterfaceForComponents* mapping = [] {
        ::setenv("ZM_VYT_DISABLE_BANNER", "1", 1);
        vyt::vyt_initialize("IoT_Velmora", vyt::vyt_simcontroller::instance());
        return static_cast<ke::v1_scheduler::SchedulerInterfaceForComponents*>(
            vyt::vyt_get_curr_scheduler_mapping());
    }();
    return *mapping;
}

// A word write through a bus port.
void write(ke::Port& port, uint64_t address, uint32_t value)
{
    pv::pvbusmaster_t master;
    master.init(0, "cpu", nullptr, nullptr);
    master.connect(port);
    pv::TransactionAttributes attributes;
    pv::RequestHead head;
    pv::AccessDescriptor descriptor;
    descriptor.accessSize = 2;
    descriptor.data = &value;
    master.write(attributes, head, address, descriptor);
    master.disconnect(port);
}

// Runs one simulated second per iteration and reports the events per second.
// A first simulated second runs the expiries the set-up leaves due (the
// clock timers' start) uncounted.
void runSeconds(benchmark::State& state, BenchEnvironment& env)
{
    sc_core::sc_start(1, sc_core::SC_SEC);
    env.scheduler.events = 0;
    uint64_t seconds = 0;
    for (auto _ : state) {
        sc_core::sc_start(1, sc_core::SC_SEC);
        ++seconds;
    }
    state.counters["events_per_sim_s"] =
        benchmark::Counter(static_cast<double>(env.scheduler.events) / static_cast<double>(seconds));
}

void LaskoTimerSecond(benchmark::State& state)
{
    BenchEnvironment env(realScheduler());
    FixedClock clock(static_cast<double>(state.range(0)));
    IoT_Velmora_NMS::Component__Lasko_Timer timer("top:timer0", &env, ke::Params());
    ke::ClockSignal clockOut;
    clockOut.connect(*timer.findPort("clock"));
    clockOut.setClock(&clock);
    ke::KEControlProtocol control;
    control.connect(*timer.findPort("$control"));
    control.init();
    control.reset(0);
    const bool counting = state.range(1) != 0;
    write(*timer.findPort("pvbus"), IoT_Velmora_NMS::Component__Lasko_Timer::TimerReload, 0xFFFFFFFFu);
    write(*timer.findPort("pvbus"), IoT_Velmora_NMS::Component__Lasko_Timer::TimerControl, counting ? 0x1u : 0x0u);
    runSeconds(state, env);
    control.terminate();
}
BENCHMARK(LaskoTimerSecond)
    ->ArgNames({"hz", "counting"})
    ->Args({32768, 1})
    ->Args({1000000, 1})
    ->Args({100000000, 1})
    ->Args({1000000000, 1})
    ->Args({1000000000, 0})
    // Fixed counts: simulated time accumulates over the whole process and
    // the kernel's 64-bit picosecond clock must not run out.
    ->Iterations(2000)
    ->Repetitions(3)
    ->Unit(benchmark::kNanosecond);

// A system counter at `hz` with the reader on its "cntvalueb", enabled.
struct CounterSetup {
    CounterSetup(BenchEnvironment& env, double hz, ke::ComponentBase& reader)
        : clock(hz), counter("top:counter", &env, ke::Params())
    {
        clockOut.connect(counter.clk_in);
        clockOut.setClock(&clock);
        counter.cntvalueb.connect(*reader.findPort("cntvalueb"));
        counter.getControlPort().init();
        counter.getControlPort().reset(0);
        write(counter.pvbus_control_s, MemoryMappedCounterModule::CNTCR, MemoryMappedCounterModule::CNTCR_EN);
    }
    ~CounterSetup() { counter.getControlPort().terminate(); }

    FixedClock clock;
    ke::ClockSignal clockOut;
    MemoryMappedCounterModule counter;
};

void GenericTimerArmedSecond(benchmark::State& state)
{
    typedef IoT_Velmora_NMS::Component__MemoryMappedGenericTimer G;
    BenchEnvironment env(realScheduler());
    const uint64_t hz = static_cast<uint64_t>(state.range(0));
    G timer("top:generic_timer", &env, ke::Params());
    CounterSetup counter(env, static_cast<double>(hz), timer);
    ke::KEControlProtocol control;
    control.connect(*timer.findPort("$control"));
    control.init();
    control.reset(0);
    write(*timer.findPort("pvbus_ctlbase_s"), 0x040, G::RWPT);
    ke::Port& frame = *timer.findPortArrayElement("pvbus_base_s", 0);
    write(frame, 0x02C, G::CtlEnable);
    // Ten simulated seconds ahead, far beyond the measured span.
    const uint64_t ahead = 10 * hz + static_cast<uint64_t>(sc_core::sc_time_stamp().to_seconds() * hz);
    write(frame, 0x024, static_cast<uint32_t>(ahead >> 32));
    write(frame, 0x020, static_cast<uint32_t>(ahead));
    runSeconds(state, env);
    control.terminate();
}
// Eight iterations after the first second: the run stays inside the ten
// seconds armed.
BENCHMARK(GenericTimerArmedSecond)
    ->ArgName("hz")
    ->Arg(1000000)
    ->Arg(1000000000)
    ->Iterations(8)
    ->Repetitions(5)
    ->Unit(benchmark::kNanosecond);

void GenericWatchdogArmedSecond(benchmark::State& state)
{
    BenchEnvironment env(realScheduler());
    const uint64_t hz = static_cast<uint64_t>(state.range(0));
    ke::Params params;
    params["arch_version"] = "1"; // a 48-bit offset: 10 s at 1 GHz needs 34 bits
    IoT_Velmora_NMS::Component__MemoryMappedGenericWatchdog watchdog("top:generic_watchdog", &env, params);
    CounterSetup counter(env, static_cast<double>(hz), watchdog);
    ke::KEControlProtocol control;
    control.connect(*watchdog.findPort("$control"));
    control.init();
    control.reset(0);
    ke::Port& ctl = *watchdog.findPort("ctl_pvbus_s");
    const uint64_t offset = 10 * hz;
    write(ctl, 0x00C, static_cast<uint32_t>(offset >> 32));
    write(ctl, 0x008, static_cast<uint32_t>(offset));
    write(ctl, 0x000, 1);
    runSeconds(state, env);
    control.terminate();
}
BENCHMARK(GenericWatchdogArmedSecond)
    ->ArgName("hz")
    ->Arg(1000000)
    ->Arg(1000000000)
    ->Iterations(8)
    ->Repetitions(5)
    ->Unit(benchmark::kNanosecond);

// The board watchdog's counter is its threaded clock timer armed for the
// whole count: between two expiries (4295 s apart) nothing is scheduled.
void WyvelWatchdogRunningSecond(benchmark::State& state)
{
    typedef IoT_Velmora_NMS::Component__Wyvel_Watchdog W;
    BenchEnvironment env(realScheduler());
    FixedClock clock(1e6);
    W watchdog("top.board:wyvel_watchdog", &env, ke::Params());
    ke::ClockSignal clockOut;
    clockOut.connect(*watchdog.findPort("clk_in"));
    clockOut.setClock(&clock);
    ke::KEControlProtocol control;
    control.connect(*watchdog.findPort("$control"));
    control.init();
    control.reset(0);
    write(*watchdog.findPort("pvbus_s"), W::WYVEL_WDOG_Load, 0xFFFFFFFFu);
    write(*watchdog.findPort("pvbus_s"), W::WYVEL_WDOG_CONTROL, W::ControlInterruptEnable | W::ControlResetEnable);
    runSeconds(state, env);
    control.terminate();
}
BENCHMARK(WyvelWatchdogRunningSecond)->Iterations(100)->Repetitions(3)->Unit(benchmark::kNanosecond);
// The real-time clock on the board's 32768 Hz divider of a 1 Hz master
// clock, started with its match 2^31 ticks ahead (65536 s) or stopped.
struct RtcSetup {
    explicit RtcSetup(BenchEnvironment& env)
        : master("top:clk", &env), divider("top:clock32k", &env, ratio()),
          rtc("top:rtc", &env, rtcParams())
    {
        master.clk_out.connect(divider.clk_in);
        divider.clk_out.connect(*rtc.findPort("clock"));
        master.getControlPort().interconnect();
        divider.getControlPort().interconnect();
        control.connect(*rtc.findPort("$control"));
        control.init();
        control.reset(0);
        bus.init(0, "cpu", nullptr, nullptr);
        bus.connect(*rtc.findPort("pvbus"));
    }
    ~RtcSetup()
    {
        bus.disconnect(*rtc.findPort("pvbus"));
        control.terminate();
    }
    static ke::Params ratio()
    {
        ke::Params p;
        p["mul"] = "32768";
        return p;
    }
    static ke::Params rtcParams()
    {
        ke::Params p;
        p["RTCDR_use_current_time"] = "false";
        return p;
    }
    uint32_t read(uint64_t address)
    {
        uint32_t value = 0;
        pv::TransactionAttributes attributes;
        pv::RequestHead head;
        pv::AccessDescriptor descriptor;
        descriptor.accessSize = 2;
        descriptor.data = &value;
        bus.read(attributes, head, address, descriptor);
        return value;
    }

    ke::MasterClock master;
    ke::ClockDivider divider;
    IoT_Velmora_NMS::Component__Brask_RTC rtc;
    ke::KEControlProtocol control;
    pv::pvbusmaster_t bus;
};

void BraskRtcSecond(benchmark::State& state)
{
    BenchEnvironment env(realScheduler());
    RtcSetup setup(env);
    if (state.range(0) != 0) {
        write(*setup.rtc.findPort("pvbus"), 0x04, 1u << 31); // RTCMR
        write(*setup.rtc.findPort("pvbus"), 0x0C, 1);       // RTCCR
    }
    runSeconds(state, env);
}
// A hundred simulated seconds per repetition.
BENCHMARK(BraskRtcSecond)
    ->ArgName("started")
    ->Arg(1)
    ->Arg(0)
    ->Iterations(100)
    ->Repetitions(3)
    ->Unit(benchmark::kNanosecond);

// One bus read of RTCDR (computed from the time) or RTCMR (stored), on a
// started clock.
void BraskRtcRead(benchmark::State& state)
{
    BenchEnvironment env(realScheduler());
    RtcSetup setup(env);
    write(*setup.rtc.findPort("pvbus"), 0x04, 1u << 31);
    write(*setup.rtc.findPort("pvbus"), 0x0C, 1);
    sc_core::sc_start(1, sc_core::SC_SEC);
    const uint64_t offset = static_cast<uint64_t>(state.range(0));
    uint32_t sum = 0;
    for (auto _ : state)
        sum += setup.read(offset);
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BraskRtcRead)->ArgName("offset")->Arg(0x00)->Arg(0x04)->Repetitions(3)->Unit(benchmark::kNanosecond);

} // namespace
