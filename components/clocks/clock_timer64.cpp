/*
 * Connects the ports of a 64-bit timer to ClockTimer64_Impl, which does the counting. Requests
 * pass through impl_ with their full width, and when a wait is over the engine calls Impl::signal
 * to fetch the next count from timer_callback.
 */
#include "components/clocks/clock_timer64.h"

#include "components/clocks/clock_timer64_impl.h"

namespace ke {

class ClockTimer64::Impl : public ClockTimer64_Impl {
public:
    Impl(ClockTimer64& owner)
        : ClockTimer64_Impl(owner.getHierarchicalName(), owner.getScheduler()), owner_(owner)
    {
    }

    uint64_t signal() override { return owner_.timer_callback.signal(); }

private:
    // Stays valid for this object's whole life, since the owner holds it in impl_ and frees it in
    // its own destructor.
    ClockTimer64& owner_;
};

ClockTimer64::ClockTimer64(const std::string& name, SimulationContext* context)
    : ComponentWithSchedulerAccess(name, context)
{
    impl_.reset(new Impl(*this));
    publishPeerPort("clk_in", &clk_in);
    publishPeerPort("timer_callback", &timer_callback);
    publishSlavePort("timer_control", &timer_control);
    clk_in.setClock.bind<&ClockTimer64::setClock>(this);
    timer_control.cancel.bind<&ClockTimer64::cancel>(this);
    timer_control.set.bind<&ClockTimer64::set>(this);
    timer_control.isSet.bind<&ClockTimer64::isSet>(this);
    timer_control.remaining.bind<&ClockTimer64::remaining>(this);
    // An unconnected timer_callback answers 0: the timer stops after one expiry.
    timer_callback.signal.bindDefault<&ClockTimer64::noCallback>(this);
    getControlPort().serializeState.bind<&ClockTimer64::serialize>(this);
}

ClockTimer64::~ClockTimer64()
{
    // A setClock arriving from the clock side needs impl_, so the connection ends before the
    // engine is freed.
    clk_in.disconnectAll();
    impl_.reset();
}

void ClockTimer64::set(uint64_t ticks)
{
    impl_->set(ticks);
}

void ClockTimer64::cancel()
{
    impl_->cancel();
}

bool ClockTimer64::isSet()
{
    return impl_->isSet();
}

uint64_t ClockTimer64::remaining()
{
    return static_cast<uint64_t>(impl_->remaining());
}

void ClockTimer64::setClock(v1_scheduler::FrequencySource* source)
{
    impl_->setClock(source);
}

void ClockTimer64::serialize(const char* name, cp::SerializationInterface* serializer)
{
    // At 64 bits the saved count is not masked, and a load accepts values up to
    // 18446744073709551615.
    impl_->serialize(name, serializer, 64);
}

uint64_t ClockTimer64::noCallback()
{
    return 0;
}

} // namespace ke
