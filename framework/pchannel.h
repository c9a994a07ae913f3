#pragma once
// The power-channel port: "prequest" (the controlling side asks for a
// PSTATE; 0 accepted, any other answer denied) and "pactive" (the device
// reports its activity vector). It sets no protocol name; an unbound
// prequest answers 1 (denied) and an unbound pactive does nothing.

#include <cstdint>

#include "framework/master_connector.h"
#include "framework/port.h"
#include "framework/slave_connector.h"

namespace ke {

class PChannel : public Port {
public:
    typedef uint32_t presp_t;

    PChannel();
    ~PChannel() override;

    SlaveConnector<presp_t (*)(uint32_t pstate)> prequest;
    MasterConnector<void (*)(uint32_t activity)> pactive;

private:
    presp_t denyRequest(uint32_t pstate);
    void ignoreActivity(uint32_t activity);
};

} // namespace ke
