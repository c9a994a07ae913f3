#pragma once
// The bus slave's control port; its behaviours in connector order (the
// storage and region behaviours between "setFillPattern" and "configure"
// are still to come).

#include "framework/port.h"
#include "framework/slave_connector.h"

#include <cstdint>

namespace pv {

struct slave_config_t;

class BusSlaveControl : public ke::Port {
public:
    BusSlaveControl()
    {
        addBehaviour("setFillPattern", setFillPattern);
        addBehaviour("configure", configure);
        addBehaviour("reset", reset);
    }
    ~BusSlaveControl() override;

    ke::SlaveConnector<void (*)(uint32_t, uint32_t)> setFillPattern;
    ke::SlaveConnector<void (*)(slave_config_t*)> configure;
    ke::SlaveConnector<void (*)()> reset;
};

} // namespace pv
