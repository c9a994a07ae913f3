#include "components/network/smsc/default_mac_address.h"

#include "host/host_mac_addresses.h"

void defaultMacAddress(uint8_t mac[6])
{
    const uint8_t base[6] = {0x00, 0x02, 0xf7, 0xef, 0x00, 0x02};
    for (int i = 0; i < 6; ++i)
        mac[i] = base[i];
    uint8_t host[1][6];
    if (getHostMACAddresses(host, 1)) {
        mac[4] = host[0][4];
        mac[5] = host[0][5];
    }
}
