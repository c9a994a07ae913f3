#pragma once
// The user-mode network's protocol stack: creates, owns and wires its
// layers and holds the DNS search domains. Runs on the network's worker.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "components/network/usernet/user_net_proxy.h"

class UserNetProxy::layer_stack {
public:
    layer_stack(real_world_interface* world, const std::vector<std::string>* options, uint32_t offload);
    // Deletes the layers with their tables, the UDP flows with their sockets.
    ~layer_stack();
    layer_stack(const layer_stack&) = delete;
    layer_stack& operator=(const layer_stack&) = delete;

    ethernet_layer& ethernet() { return *ethernet_; }
    arp_layer& arp() { return *arp_; }
    ipv4_layer& ipv4() { return *ipv4_; }
    icmpv4_layer& icmp() { return *icmp_; }
    TCP<IPv4>& tcp() { return *tcp_; }
    UDP<IPv4>& udp() { return *udp_; }
    dhcpv4_server& dhcp() { return *dhcp_; }
    uint32_t offload() const { return offload_; }
    const std::vector<std::string>* options() const { return options_; }

    // A frame from the target.
    void etherin(const uint8_t* data, int32_t length);

    std::vector<std::string> search_domains;

private:
    real_world_interface* world_;
    const std::vector<std::string>* options_;
    uint32_t offload_;
    std::unique_ptr<ethernet_layer> ethernet_;
    std::unique_ptr<arp_layer> arp_;
    std::unique_ptr<dhcpv4_server> dhcp_;
    std::unique_ptr<ipv4_layer> ipv4_;
    std::unique_ptr<icmpv4_layer> icmp_;
    std::unique_ptr<TCP<IPv4>> tcp_;
    std::unique_ptr<UDP<IPv4>> udp_;
};
