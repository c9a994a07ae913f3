#include "components/network/hostbridge/virtual_ethernet.h"

VirtualEthernet::VirtualEthernet()
{
    addBehaviour("sendToSlave", sendToSlave);
    addBehaviour("sendToMaster", sendToMaster);
}

VirtualEthernet::~VirtualEthernet() = default;
