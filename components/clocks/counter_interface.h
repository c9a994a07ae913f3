#pragma once
// The counter protocol between the system counter and the timers that use
// it. The counter implements getCounterValue, requestSignalUpdate and
// requestEventUpdate; it calls signalUpdate (a requested count was
// reached), setEnabled and eventUpdate on its peer, each only when bound.

#include <cstdint>

#include "framework/master_connector.h"
#include "framework/port.h"
#include "framework/slave_connector.h"

namespace ke {

class CounterInterface : public Port {
public:
    CounterInterface()
    {
        addBehaviour("getCounterValue", getCounterValue);
        addBehaviour("requestSignalUpdate", requestSignalUpdate);
        addBehaviour("signalUpdate", signalUpdate);
        addBehaviour("setEnabled", setEnabled);
        addBehaviour("requestEventUpdate", requestEventUpdate);
        addBehaviour("eventUpdate", eventUpdate);
    }

    MasterConnector<uint64_t (*)()> getCounterValue;
    MasterConnector<void (*)(uint64_t)> requestSignalUpdate;
    SlaveConnector<void (*)()> signalUpdate;
    SlaveConnector<void (*)(bool)> setEnabled;
    MasterConnector<void (*)(uint64_t)> requestEventUpdate;
    SlaveConnector<void (*)()> eventUpdate;
};

} // namespace ke
