#pragma once
// The bus slave's control port (least form: "configure" and "reset"; the
// storage and region behaviours come with the slave's page store).

#include "framework/port.h"
#include "framework/slave_connector.h"

namespace pv {

struct slave_config_t;

class BusSlaveControl : public ke::Port {
public:
    BusSlaveControl()
    {
        addBehaviour("configure", configure);
        addBehaviour("reset", reset);
    }
    ~BusSlaveControl() override;

    ke::SlaveConnector<void (*)(slave_config_t*)> configure;
    ke::SlaveConnector<void (*)()> reset;
};

} // namespace pv
