#pragma once
// The debug view of a real-time clock timer: its type name and version for
// debuggers; it shows no registers and no parameters.

#include "framework/debug/tuvo_interface.h"

class RealtimeClockTimer;

class RealtimeClockTimerTUVO : public zv::TUVOInterface {
public:
    RealtimeClockTimerTUVO(RealtimeClockTimer* timer, ke::SimulationContext* context);

    RealtimeClockTimer* getTimer() const { return timer_; }

private:
    RealtimeClockTimer* timer_;
};
