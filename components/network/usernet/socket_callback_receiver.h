#pragma once
// What a host socket calls back: the connection behind it. The world asks
// the three questions before each wait and hands one event per call.

#include <cstdint>

#include "components/network/usernet/user_net_proxy.h"

class UserNetProxy::socket_callback_receiver {
public:
    virtual ~socket_callback_receiver() = default;
    virtual void on_connected() = 0;
    virtual void on_readable(bool urgent) = 0;
    virtual void on_writable() = 0;
    virtual void on_timer() = 0;
    virtual bool wants_read() = 0;
    virtual bool wants_write() = 0;
    // False when the receiver has no deadline; else its world time.
    virtual bool next_deadline(uint64_t& deadline) = 0;
};
