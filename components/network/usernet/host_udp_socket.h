#pragma once
// A proxied UDP flow's view of its host socket.

#include <cstdint>

#include "components/network/usernet/user_net_proxy.h"

class UserNetProxy::host_udp_socket {
public:
    // Unlinks the socket from its world and closes it.
    virtual ~host_udp_socket() = default;
    // Addresses in network byte order, ports in host order.
    virtual void send_to(uint32_t address, uint16_t port, const uint8_t* data, int32_t length) = 0;
    // The datagram's length, 0 for none (or a sender that is not IPv4).
    virtual int32_t receive_from(uint32_t& address, uint16_t& port, uint8_t* buffer, int32_t capacity) = 0;
};
