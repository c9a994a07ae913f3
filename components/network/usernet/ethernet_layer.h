#pragma once
// The stack's ethernet layer, so far its settings: the gateway side's MAC
// address and the largest datagram sent to the target unfragmented. Frames
// from the target are dumped under "etherin" and dropped until the layers
// above exist.

#include <cstdint>
#include <cstring>

#include "components/network/usernet/user_net_proxy.h"

class UserNetProxy::ethernet_layer {
public:
    explicit ethernet_layer(real_world_interface* world) : world_(world) {}

    void set_own_mac(const uint8_t mac[6]) { std::memcpy(own_mac_, mac, 6); }
    const uint8_t* own_mac() const { return own_mac_; }
    int32_t mtu() const { return mtu_; }
    // Lowers the MTU, never raises it.
    void limit_mtu(int32_t limit)
    {
        if (limit < mtu_)
            mtu_ = limit;
    }
    void etherin(const uint8_t* data, int32_t length);

private:
    real_world_interface* world_;
    uint8_t own_mac_[6] = {};
    int32_t mtu_ = 1500;
};
