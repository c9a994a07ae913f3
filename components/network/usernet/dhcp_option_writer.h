#pragma once
// What the user-mode network's DHCP server supplies for the options it
// offers: each operation appends the data of one option (without code and
// length octets) to `data`.

#include <cstdint>
#include <vector>

class DhcpOptionWriter {
public:
    virtual ~DhcpOptionWriter() = default;

    // Option 1: the subnet mask, four octets, most significant first.
    virtual void writeSubnetMask(std::vector<uint8_t>& data) const = 0;
    // Option 3: the gateway address, four octets in network byte order.
    virtual void writeRouter(std::vector<uint8_t>& data) const = 0;
    // Option 6: four octets per configured name server, in configuration order.
    virtual void writeDomainNameServers(std::vector<uint8_t>& data) const = 0;
    // Option 28: the network's broadcast address, most significant first.
    virtual void writeBroadcastAddress(std::vector<uint8_t>& data) const = 0;
    // Option 119: the host's DNS search list in the option's encoding.
    virtual void writeDomainSearch(std::vector<uint8_t>& data) const = 0;
};
