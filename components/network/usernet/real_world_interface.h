#pragma once
// The host side as the protocol layers see it: host sockets, the world
// clock, the way to the target and the packet dumps.

#include <cstdint>

#include "components/network/usernet/user_net_proxy.h"

class UserNetProxy::real_world_interface {
public:
    // A socket connecting to address:port (network byte order, host order).
    virtual host_tcp_socket* open_tcp_socket(uint32_t address, uint16_t port, socket_callback_receiver* receiver,
                                             int32_t bufferSize) = 0;
    virtual host_udp_socket* open_udp_socket(socket_callback_receiver* receiver) = 0;
    // Milliseconds since the world began; never moves back.
    virtual uint64_t current_time() = 0;
    // The host's steady clock in nanoseconds, never moving back: finer than
    // current_time, for the TCP proxy's initial sequence numbers.
    virtual uint64_t host_nanoseconds() = 0;
    // False (frame dropped) when the way to the target is full.
    virtual bool send_to_target(const uint8_t* data, int32_t length) = 0;
    virtual void dump_packet(const uint8_t* data, int32_t length, const char* label) = 0;
    virtual ~real_world_interface() = default;
};
