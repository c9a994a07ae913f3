#pragma once
// A proxied TCP connection's view of its host socket.

#include <cstdint>

#include "components/network/usernet/user_net_proxy.h"

enum tcp_socket_state : int32_t {
    tcp_connecting = 0,
    tcp_connected = 1,
    tcp_refused = 2,
    tcp_unreachable = 3,
    tcp_timed_out = 4,
    tcp_failed = 5,
};

class UserNetProxy::host_tcp_socket {
public:
    // Unlinks the socket from its world and closes it.
    virtual ~host_tcp_socket() = default;
    virtual tcp_socket_state status() = 0;
    // Bytes stored; `state` 1 open, 0 end of stream, -1 error. With
    // `urgent` given, one urgent byte may follow the normal ones (the flag
    // then set).
    virtual int32_t receive(uint8_t* buffer, int32_t capacity, bool* urgent, int32_t& state) = 0;
    // Bytes taken; `state` 1 open, -1 error.
    virtual int32_t send(const uint8_t* data, int32_t length, bool urgent, int32_t& state) = 0;
    virtual void shutdown_send() = 0;
    // Closes at once, dropping whatever is buffered either way, so that the
    // peer sees a reset rather than an end of stream.
    virtual void close_with_reset() = 0;
};
