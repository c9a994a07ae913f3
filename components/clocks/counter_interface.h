#pragma once
// The counter protocol between a counter module and the timers, watchdogs
// and cores that read its count. The counter (master side) implements
// getCounterValue, requestSignalUpdate and requestEventUpdate; a reader
// (slave side) implements signalUpdate, setEnabled and eventUpdate, which
// the counter calls only where they are bound.

#include <cstdint>

#include "framework/master_connector.h"
#include "framework/port.h"
#include "framework/slave_connector.h"

namespace ke {

class CounterInterface : public Port {
public:
    CounterInterface();
    ~CounterInterface() override;

    MasterConnector<uint64_t (*)()> getCounterValue;
    MasterConnector<void (*)(uint64_t)> requestSignalUpdate;
    SlaveConnector<void (*)()> signalUpdate;
    SlaveConnector<void (*)(bool)> setEnabled;
    MasterConnector<void (*)(uint64_t)> requestEventUpdate;
    SlaveConnector<void (*)()> eventUpdate;
};

} // namespace ke
