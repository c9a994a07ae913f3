#pragma once
// The clock-signal port: a clock output answers its rate, its current tick
// count and its frequency source; a clock input is told its source through
// setClock and may pull it through getClock. A port whose peer binds
// nothing answers getClock with null and ignores setClock.

#include <cstdint>

#include "framework/peer_connector.h"
#include "framework/port.h"

namespace ke {

namespace v1_scheduler {
class FrequencySource;
}

class ClockSignal : public Port {
public:
    ClockSignal();
    ~ClockSignal() override;

    PeerConnector<double (*)()> rateInHz;
    PeerConnector<uint64_t (*)()> currentTicks;
    PeerConnector<v1_scheduler::FrequencySource* (*)()> getClock;
    PeerConnector<void (*)(v1_scheduler::FrequencySource*)> setClock;

private:
    v1_scheduler::FrequencySource* noClock();
    void ignoreClock(v1_scheduler::FrequencySource* source);
};

} // namespace ke
