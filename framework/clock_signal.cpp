#include "framework/clock_signal.h"

namespace ke {

ClockSignal::ClockSignal()
{
    addBehaviour("rateInHz", rateInHz);
    addBehaviour("currentTicks", currentTicks);
    addBehaviour("getClock", getClock);
    addBehaviour("setClock", setClock);
    getClock.bindDefault<&ClockSignal::noClock>(this);
    setClock.bindDefault<&ClockSignal::ignoreClock>(this);
}

ClockSignal::~ClockSignal() = default;

v1_scheduler::FrequencySource* ClockSignal::noClock()
{
    return nullptr;
}

void ClockSignal::ignoreClock(v1_scheduler::FrequencySource*) {}

} // namespace ke
