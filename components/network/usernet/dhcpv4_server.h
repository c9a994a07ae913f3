#pragma once
// The stack's DHCP server: leases addresses from the lower half of the
// subnet and hands out the mask, the router, the DNS aliases, the
// broadcast address and the host's search domains. Addresses are in host
// byte order.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "components/network/usernet/dhcp_option_writer.h"
#include "components/network/usernet/packet_buffer.h"

struct UserNetProxy::dhcp_lease {
    uint32_t address = 0;
    mac_address client;
    bool declined = false;
    uint64_t expiry = 0;
};

class UserNetProxy::dhcpv4_server : public DhcpOptionWriter {
public:
    // Leases at once; a REQUEST that needs another gets DHCPNAK.
    static constexpr size_t maxLeases = 1024;
    static constexpr uint64_t leaseTime = 86400000;

    dhcpv4_server(real_world_interface* world, layer_stack* stack) : world_(world), stack_(stack) {}

    void set_pool(uint32_t start, uint32_t size)
    {
        poolStart_ = start;
        poolSize_ = size;
    }
    void dhcpv4in(packet_reader& reader, uint32_t source, uint32_t destination);
    void dhcpv4out(uint8_t type, uint32_t xid, const mac_address& client, uint32_t requested, uint32_t destination,
                   uint32_t relay, uint32_t yourAddress);

    void writeSubnetMask(std::vector<uint8_t>& data) const override;
    void writeRouter(std::vector<uint8_t>& data) const override;
    void writeDomainNameServers(std::vector<uint8_t>& data) const override;
    void writeBroadcastAddress(std::vector<uint8_t>& data) const override;
    void writeDomainSearch(std::vector<uint8_t>& data) const override;

    uint32_t pool_start() const { return poolStart_; }
    uint32_t pool_size() const { return poolSize_; }
    const std::map<uint32_t, dhcp_lease>& leases() const { return leases_; }

private:
    real_world_interface* world_;
    layer_stack* stack_;
    std::map<uint32_t, dhcp_lease> leases_;
    uint32_t poolStart_ = 0;
    uint32_t poolSize_ = 0;
};

// The domain search option's data: labels with compression pointers to
// suffixes written before; domains that would pass `limit` bytes, or with
// a label over 63 bytes, are left out whole.
std::vector<uint8_t> encode_search_list(const std::vector<std::string>& domains, size_t limit = 255);
