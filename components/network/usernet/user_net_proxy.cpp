/*
 * Turns the list of DHCP options a client asks for into the options of the reply:
 * requestedOptionMask() maps the wanted codes to bits by table position, and
 * appendRequestedOptions() writes those entries through a DhcpOptionWriter.
 */
#include "components/network/usernet/user_net_proxy.h"

#include <algorithm>

namespace {

constexpr uint8_t parameterRequestListCode = 55;

} // namespace

const uint8_t UserNetProxy::broadcast_mac[6] = {0xff, 0xff, 0xff, 0xff, 0xff, 0xff};

const UserNetProxy::DhcpOptionEntry UserNetProxy::dhcp_option_table[dhcpOptionCount] = {
    {1, &DhcpOptionWriter::writeSubnetMask},
    {3, &DhcpOptionWriter::writeRouter},
    {6, &DhcpOptionWriter::writeDomainNameServers},
    {28, &DhcpOptionWriter::writeBroadcastAddress},
    {119, &DhcpOptionWriter::writeDomainSearch},
};

uint32_t UserNetProxy::requestedOptionMask(const uint8_t* option, size_t available)
{
    if (option == nullptr || available < 2 || option[0] != parameterRequestListCode)
        return 0;
    // The option's own length octet is cut to the octets really present. The octets 55, 3, 1, 3,
    // 200 have length 3 and ask for codes 1, 3 and 200, which sets bits 0 and 1 and gives mask 3.
    const size_t length = std::min<size_t>(option[1], available - 2);
    uint32_t mask = 0;
    for (size_t i = 0; i < length; ++i) {
        for (size_t entry = 0; entry < dhcpOptionCount; ++entry) {
            if (dhcp_option_table[entry].code == option[2 + i])
                mask |= 1u << entry;
        }
    }
    return mask;
}

void UserNetProxy::appendRequestedOptions(uint32_t mask, const DhcpOptionWriter& server, std::vector<uint8_t>& reply)
{
    std::vector<uint8_t> scratch;
    for (size_t entry = 0; entry < dhcpOptionCount; ++entry) {
        if ((mask & (1u << entry)) == 0)
            continue;
        scratch.clear();
        (server.*dhcp_option_table[entry].write)(scratch);
        // A length octet holds at most 255: longer data is split into
        // consecutive options of the same code, which the client joins.
        size_t at = 0;
        // 300 octets go out as parts of 255 and 45, each with its own code and length. The body
        // runs once even for empty data, which then yields an option of length 0.
        do {
            const size_t part = std::min<size_t>(scratch.size() - at, 255);
            reply.push_back(static_cast<uint8_t>(dhcp_option_table[entry].code));
            reply.push_back(static_cast<uint8_t>(part));
            reply.insert(reply.end(), scratch.begin() + static_cast<std::ptrdiff_t>(at),
                         scratch.begin() + static_cast<std::ptrdiff_t>(at + part));
            at += part;
        } while (at < scratch.size());
    }
}
