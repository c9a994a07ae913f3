#pragma once
// A bus mapper's control port (least form: "remap" and "reset"; the DVM and
// snoop behaviours come with the mappers).

#include "framework/port.h"
#include "framework/slave_connector.h"

namespace pv {

class RemapRequest;

class PVBusMapperControl : public ke::Port {
public:
    PVBusMapperControl()
    {
        addBehaviour("remap", remap);
        addBehaviour("reset", reset);
    }
    ~PVBusMapperControl() override;

    // The output for the request's page.
    ke::SlaveConnector<unsigned (*)(RemapRequest&)> remap;
    ke::SlaveConnector<void (*)()> reset;
};

} // namespace pv
