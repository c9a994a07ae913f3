#pragma once
// The stack's IPv4 layer, so far its address plan: the subnet and the
// addresses that follow from it, and the host's DNS servers. Addresses are
// in host byte order.

#include <cstdint>
#include <vector>

#include "components/network/usernet/user_net_proxy.h"

class UserNetProxy::ipv4_layer {
public:
    void set_subnet(uint32_t network, int32_t prefix)
    {
        network_ = network;
        prefix_ = prefix;
    }
    void add_dns_server(uint32_t address) { dns_servers_.push_back(address); }

    uint32_t network() const { return network_; }
    int32_t prefix() const { return prefix_; }
    uint32_t broadcast() const { return network_ | (0xFFFFFFFFu >> prefix_); }
    uint32_t gateway() const { return broadcast() - 1; }
    // Where port-forwarded connections from the host's loopback come from.
    uint32_t host_alias() const { return broadcast() - 2; }
    const std::vector<uint32_t>& dns_servers() const { return dns_servers_; }

private:
    uint32_t network_ = 0;
    int32_t prefix_ = 24;
    std::vector<uint32_t> dns_servers_;
};
