/*
 * Puts 32-bit ports in front of the shared 64-bit timer engine. Calls on timer_control and clk_in
 * go to impl_, and an expiry comes back through Impl::signal to timer_callback, whose answer is
 * the next count.
 */
#include "components/clocks/clock_timer.h"

#include "components/clocks/clock_timer64_impl.h"

namespace ke {

class ClockTimer::Impl : public ClockTimer64_Impl {
public:
    Impl(ClockTimer& owner)
        : ClockTimer64_Impl(owner.getHierarchicalName(), owner.getScheduler()), owner_(owner)
    {
    }

    uint64_t signal() override { return owner_.timer_callback.signal(); }

private:
    ClockTimer& owner_;
};

ClockTimer::ClockTimer(const std::string& name, SimulationContext* context)
    : ComponentWithSchedulerAccess(name, context)
{
    // Created before the bindings, because the bound methods use impl_ without a null check.
    impl_.reset(new Impl(*this));
    publishPeerPort("clk_in", &clk_in);
    publishPeerPort("timer_callback", &timer_callback);
    publishSlavePort("timer_control", &timer_control);
    clk_in.setClock.bind<&ClockTimer::setClock>(this);
    timer_control.cancel.bind<&ClockTimer::cancel>(this);
    timer_control.set.bind<&ClockTimer::set>(this);
    timer_control.isSet.bind<&ClockTimer::isSet>(this);
    timer_control.remaining.bind<&ClockTimer::remaining>(this);
    // An unconnected timer_callback answers 0: the timer stops after one expiry.
    timer_callback.signal.bindDefault<&ClockTimer::noCallback>(this);
    getControlPort().serializeState.bind<&ClockTimer::serialize>(this);
}

ClockTimer::~ClockTimer()
{
    clk_in.disconnectAll();
    impl_.reset();
}

void ClockTimer::set(uint32_t ticks)
{
    impl_->set(ticks);
}

void ClockTimer::cancel()
{
    impl_->cancel();
}

bool ClockTimer::isSet()
{
    return impl_->isSet();
}

uint32_t ClockTimer::remaining()
{
    // Counts enter through the 32-bit set or a checkpoint limited to 32 bits, which is why the
    // result is narrowed here.
    return static_cast<uint32_t>(impl_->remaining());
}

void ClockTimer::setClock(v1_scheduler::FrequencySource* source)
{
    impl_->setClock(source);
}

void ClockTimer::serialize(const char* name, cp::SerializationInterface* serializer)
{
    // The width bounds what a load accepts: 4294967295 is taken, 4294967296 throws.
    impl_->serialize(name, serializer, 32);
}

uint32_t ClockTimer::noCallback()
{
    return 0;
}

} // namespace ke
