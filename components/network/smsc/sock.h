#pragma once
// The packet pipe's socket: one TCP connection whose receive side waits on
// poll a second at a time until it is asked to stop, while the simulation
// thread sends on the same descriptor. Stopping shuts the connection down
// but keeps the descriptor until the socket object goes: a send racing the
// stop then fails instead of reaching a descriptor the process reused.

#include <atomic>
#include <cstdint>
#include <string>

#include "host/socket.h"

class InternalPacket;

class Sock {
public:
    Sock(const std::string& host, uint16_t port);
    virtual ~Sock();
    Sock(const Sock&) = delete;
    Sock& operator=(const Sock&) = delete;

    // Socket library start-up: nothing to start with BSD sockets.
    bool startup() { return true; }

    // Receive thread: waits (a second at a time) until the socket is
    // readable, then answers recv's result; -1 once stop was asked for
    // (the connection is shut down, connected cleared) or when the wait
    // fails.
    int receiveBytes(uint8_t* buffer, uint32_t size);
    // Simulation thread: one send of the whole message; its result is not
    // looked at (never SIGPIPE).
    void sendMessage(const InternalPacket& message);
    // Any thread: makes a waiting receive give up at once.
    void requestStop();

    const std::string& host() const { return host_; }
    uint16_t port() const { return port_; }
    bool isConnected() const { return connected_.load(std::memory_order_acquire); }

protected:
    const std::string host_;
    const uint16_t port_;
    std::atomic<bool> connected_{false};
    std::atomic<bool> stop_{false};
    zv::SocketHandle socket_;
    // Readable from requestStop on; every wait includes it.
    zv::SocketHandle wake_;
};
