#include "components/network/smsc/smsc_factory.h"

#include "components/network/smsc/smsc_91c111.h"

#include <cstdio>

#include "framework/static_description.h"
#include "framework/tuvo_text.h"
#include "host/host_mac_addresses.h"

namespace {

constexpr uint32_t Text = eslapi::TUVO_PARAM_STRING;
constexpr uint32_t Bool = eslapi::TUVO_PARAM_BOOL;
constexpr uint32_t Int = eslapi::TUVO_PARAM_INT;

// Not const: every factory rewrites the MAC address default.
eslapi::TUVOParameterInfo_t parameters[] = {
    {1, "enabled", Bool, "Host interface connection enabled", 0, 0, 1, 0, ""},
    {2, "mac_address", Text, "Host/model MAC address", 0, 0, 0, 0, "00:02:v7:id:00:02"},
    {3, "promiscuous", Bool, "Put host into promiscuous mode", 0, 0, 1, 1, ""},
    {4, "cache_size", Int, "Size of cache memory in SMSC MMU", 0, 8192, 131072, 65536, ""},
    {5, "not_lan911x", Bool, "Gracefully fail SMSC LAN911x driver probe", 0, 0, 1, 0, ""},
};

eslapi::TUVOParameterInfo_t& macAddressRow = parameters[1];

const ke::StaticDescription described({"SMSC_91C111", "1.00", "SMSC 91C111 ethernet controller", "Target"},
                                      parameters);

// The fixed prefix and, when the host has an adapter, its last two octets;
// without one the address ends in 00 02.
void rewriteMacAddressDefault()
{
    uint8_t mac[6] = {0x00, 0x02, 0xf7, 0xef, 0x00, 0x02};
    uint8_t host[1][6];
    if (getHostMACAddresses(host, 1)) {
        mac[4] = host[0][4];
        mac[5] = host[0][5];
    }
    char text[18];
    std::snprintf(text, sizeof text, "%02x:%02x:%02x:%02x:%02x:%02x", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
    ke::copyTUVOText(macAddressRow.defaultText, sizeof macAddressRow.defaultText, text);
}

} // namespace

const ke::StaticDescription& SMSC_Factory::description() { return described; }

SMSC_Factory::SMSC_Factory()
{
    rewriteMacAddressDefault();
    described.publish(*this);
}

ke::ComponentFactory* SMSC_Factory::create() { return new SMSC_Factory(); }

ke::ComponentBase* SMSC_Factory::instantiate(const std::string& name, ke::SimulationContext* context,
                                    const ke::Params& params)
{
    return new SMSC_91C111(name, context, params);
}
