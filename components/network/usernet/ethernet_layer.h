#pragma once
// The stack's ethernet layer: accepts the target's frames sent to the
// gateway side's MAC address or to broadcast, hands IPv4 and ARP up, and
// sends every frame towards the target.

#include <cstdint>
#include <cstring>

#include "components/network/usernet/packet_buffer.h"

class UserNetProxy::ethernet_layer {
public:
    ethernet_layer(real_world_interface* world, layer_stack* stack) : world_(world), stack_(stack) {}

    void set_own_mac(const uint8_t mac[6]) { std::memcpy(own_mac_.bytes, mac, 6); }
    const uint8_t* own_mac() const { return own_mac_.bytes; }
    const mac_address& own_address() const { return own_mac_; }
    int32_t mtu() const { return mtu_; }
    // MTU = the smaller of MTU and the largest frame less its header.
    void limit_mtu(int32_t largestFrame)
    {
        if (largestFrame - 14 < mtu_)
            mtu_ = largestFrame - 14;
    }
    // A whole frame from the target; a malformed one is dropped here.
    void etherin(const uint8_t* data, int32_t length);
    void etherout(const mac_address& source, const mac_address& destination, uint16_t ethertype,
                  const packet_buffer& payload);

private:
    real_world_interface* world_;
    layer_stack* stack_;
    mac_address own_mac_;
    int32_t mtu_ = 1500;
};
