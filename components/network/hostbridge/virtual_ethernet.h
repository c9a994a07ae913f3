#pragma once
// The frame half of the link between the ethernet controller and the host
// bridge, the same class at both ends: the controller invokes sendToSlave
// to transmit and binds its receiver to sendToMaster; the bridge does the
// reverse. A sender tests isUnbound first and drops the frame silently when
// nothing is bound at the far end.

#include "components/network/hostbridge/ethernet_frame.h"
#include "framework/master_connector.h"
#include "framework/port.h"
#include "framework/slave_connector.h"

class VirtualEthernet : public ke::Port {
public:
    VirtualEthernet();
    ~VirtualEthernet() override;

    ke::SlaveConnector<void (*)(EthernetFrame*)> sendToSlave;
    ke::MasterConnector<void (*)(EthernetFrame*)> sendToMaster;
};
