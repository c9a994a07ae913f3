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
    ~layer_stack();
    layer_stack(const layer_stack&) = delete;
    layer_stack& operator=(const layer_stack&) = delete;

    ethernet_layer& ethernet() { return *ethernet_; }
    ipv4_layer& ipv4() { return *ipv4_; }
    TCP<IPv4>& tcp() { return *tcp_; }
    uint32_t offload() const { return offload_; }

    // A frame from the target.
    void etherin(const uint8_t* data, int32_t length);

    std::vector<std::string> search_domains;

private:
    real_world_interface* world_;
    const std::vector<std::string>* options_;
    uint32_t offload_;
    std::unique_ptr<ethernet_layer> ethernet_;
    std::unique_ptr<ipv4_layer> ipv4_;
    std::unique_ptr<TCP<IPv4>> tcp_;
};
