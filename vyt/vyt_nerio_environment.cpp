/*
 * Connects the in-process Nerio environment to the simulation: it supplies the time and run
 * control that Nerio asks for, and passes the controller's running and stopped notifications on.
 * Kernel time is read on the simulation thread alone and kept in an atomic, from which other
 * threads are served. The controller's callback is registered when the connection interface is
 * first asked for, and removed on destruction.
 */
#include "vyt/vyt_nerio_environment.h"

#include "framework/debug/ca_nerio_interface.h"
#include "nerio/environment/nerio_in_process_environment.h"
#include "nerio/environment/nerio_simulation_time_control.h"
#include "vyt/vyt_layer.h"
#include "vyt/vyt_simcallback_if.h"
#include "vyt/vyt_simcontrol_if.h"

#include <systemc>

#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>

namespace vyt {

namespace {

// The kernel's time, read only where SystemC may be called.
uint64_t kernel_ticks(std::atomic<uint64_t>& cache)
{
    // On another thread the last stored value is returned, which may lag behind the kernel.
    if (vyt_layer::on_simulation_thread())
        cache = sc_core::sc_time_stamp().value();
    return cache;
}

} // namespace

class vyt_nerio_environment::impl : public ke::CANerioInterface,
                                    public nerio::r0main::NerioSimulationTimeControl,
                                    public vyt_simcallback_if {
public:
    // The controller is looked up once, here. If there is none yet, isRunning stays false, run and
    // stop do nothing, and one made later is not noticed.
    impl() : controller_(vyt_layer::controller())
    {
        environment_.setSimulationTimeControl(this);
    }
    ~impl() override
    {
        // listening_ is set only with a controller present, so the pointer needs no further check.
        if (listening_)
            controller_->remove_callback(this);
        environment_.setSimulationTimeControl(nullptr);
    }

    // ke::CANerioInterface
    eslapi::CAInterface* ObtainInterface(const char* ifName, uint32_t minRev, uint32_t* actualRev) override
    {
        if (ifName == nullptr || std::strcmp(ifName, IFNAME) != 0 || minRev > IFREVISION)
            return nullptr;
        if (actualRev != nullptr)
            *actualRev = IFREVISION;
        return this;
    }
    // The controller's notifications are heard from the first use on.
    nerio::r0main::NerioConnectionInterface* getNerioConnectionInterface() override
    {
        // The flag lets several threads ask at the same time while the callback is added just
        // once.
        std::call_once(listen_once_, [this] {
            if (controller_ != nullptr) {
                controller_->add_callback(this);
                listening_ = true;
            }
        });
        return &environment_;
    }

    // nerio::r0main::NerioSimulationTimeControl
    uint64_t getTicks() override { return kernel_ticks(ticks_); }
    uint64_t getTickHz() override
    {
        // Asked late: reading the resolution early would fix it before the
        // program could choose it.
        if (vyt_layer::on_simulation_thread() && tick_hz_ == 0)
            tick_hz_ = static_cast<uint64_t>(std::llround(1.0 / sc_core::sc_get_time_resolution().to_seconds()));
        // Read into a local once, so that the value tested is the value returned even if the
        // simulation thread stores the rate in between. At one picosecond the rate is 1 / 1e-12 =
        // 1000000000000; llround absorbs the floating-point error of the division.
        const uint64_t hz = tick_hz_;
        return hz != 0 ? hz : kDefaultTickHz;
    }
    bool isRunning() override { return controller_ != nullptr && controller_->is_running(); }
    void run() override
    {
        if (controller_ != nullptr)
            controller_->run();
    }
    void stop() override
    {
        if (controller_ != nullptr)
            controller_->stop();
    }

    // vyt_simcallback_if
    void notify_running() override
    {
        // Called to refresh the stored time, its result unused. It comes before the notification,
        // so that a client asking for the time in response gets the current one.
        kernel_ticks(ticks_);
        environment_.notifySimulationTimeRunning(true);
    }
    void notify_stopped() override
    {
        kernel_ticks(ticks_);
        environment_.notifySimulationTimeRunning(false);
    }
    // Nothing is passed on here; the stored time is merely brought up to date.
    void notify_debuggable() override { kernel_ticks(ticks_); }
    void notify_idle() override {}

    nerio::r0main::NerioInProcessEnvironment& environment() { return environment_; }

private:
    vyt_simcontrol_if* controller_;
    std::once_flag listen_once_;
    bool listening_ = false;
    std::atomic<uint64_t> ticks_{0};
    // SystemC's default resolution, one picosecond, until the kernel says.
    static constexpr uint64_t kDefaultTickHz = 1000000000000ull;
    // Zero means not read yet, and it is filled by the first getTickHz call on the simulation
    // thread.
    std::atomic<uint64_t> tick_hz_{0};
    nerio::r0main::NerioInProcessEnvironment environment_;
};

vyt_nerio_environment::vyt_nerio_environment() : impl_(new impl) {}

// Defined here, where impl is a complete type, as the deletion through impl_ requires.
vyt_nerio_environment::~vyt_nerio_environment() = default;

ke::CANerioInterface* vyt_nerio_environment::nerio_interface() { return impl_.get(); }

nerio::r0main::NerioInProcessEnvironment& vyt_nerio_environment::environment() { return impl_->environment(); }

} // namespace vyt
