#pragma once
// A bus mapper's control port (least form: "remap" and "reset"; the DVM and
// snoop behaviours come with the mappers).

#include "framework/master_connector.h"
#include "framework/port.h"
#include "framework/slave_connector.h"

namespace COH {
class SnoopRequest;
}

namespace pv {

class RemapRequest;

class PVBusMapperControl : public ke::Port {
public:
    PVBusMapperControl()
    {
        addBehaviour("remap", remap);
        addBehaviour("reset", reset);
        addBehaviour("allBusMapChanging", allBusMapChanging);
        addBehaviour("handleSnoopRequest", handleSnoopRequest);
        addBehaviour("injectSnoopRequest", injectSnoopRequest);
    }
    ~PVBusMapperControl() override;

    // The output for the request's page.
    ke::SlaveConnector<unsigned (*)(RemapRequest&)> remap;
    ke::SlaveConnector<void (*)()> reset;
    ke::MasterConnector<void (*)()> allBusMapChanging;
    ke::SlaveConnector<void (*)(COH::SnoopRequest*, bool)> handleSnoopRequest;
    ke::MasterConnector<void (*)(COH::SnoopRequest*, bool)> injectSnoopRequest;
};

} // namespace pv
