#pragma once
// The base of the SMSC LAN91C111 ethernet controller component: the clock
// input "clock" (recorded, never read by the model) and the interrupt
// output "intr". The controller itself is SMSC (smsc.h).

#include "framework/clock_signal.h"
#include "framework/component.h"
#include "framework/signal.h"

#include <string>

class SMSC_91C111 : public ke::Component {
public:
    SMSC_91C111(const std::string& name, ke::SimulationContext* context);
    ~SMSC_91C111() override;

    ke::v1_scheduler::FrequencySource* getClockSource() const { return clockSource_; }

protected:
    void setClock(ke::v1_scheduler::FrequencySource* source) { clockSource_ = source; }

    ke::ClockSignal clock_;
    ke::Signal intr_;
    ke::v1_scheduler::FrequencySource* clockSource_ = nullptr;
};
