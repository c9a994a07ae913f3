#pragma once
// A non-blocking host TCP socket of the user-mode network's world, linked
// in the world's TCP list from creation until its owner deletes it.

#include <cstdint>

#include "components/network/usernet/host_tcp_socket.h"

class UserNetWorld;

class zolvar_tcp_socket : public UserNetProxy::host_tcp_socket {
public:
    // Recorded events, one bit each.
    enum Event : uint32_t { ConnectDone = 1, Read = 2, Urgent = 4, Close = 8, Write = 16 };

    // Connects to address:port (network byte order, host order); linked
    // unless the socket cannot be created (state failed).
    zolvar_tcp_socket(UserNetWorld* world, uint32_t address, uint16_t port,
                      UserNetProxy::socket_callback_receiver* receiver, int32_t bufferSize);
    // An accepted descriptor, connected, linked.
    zolvar_tcp_socket(UserNetWorld* world, int acceptedDescriptor);
    ~zolvar_tcp_socket() override;

    tcp_socket_state status() override { return state; }
    int32_t receive(uint8_t* buffer, int32_t capacity, bool* urgent, int32_t& stateOut) override;
    int32_t send(const uint8_t* data, int32_t length, bool urgent, int32_t& stateOut) override;
    void shutdown_send() override;
    void close_with_reset() override;

    // The state a connect error code stands for.
    static tcp_socket_state stateForError(int error);

    UserNetWorld* world;
    zolvar_tcp_socket* previous = nullptr;
    zolvar_tcp_socket* next = nullptr;
    bool linked = false;
    tcp_socket_state state = tcp_failed;
    UserNetProxy::socket_callback_receiver* receiver = nullptr;
    int handle = -1;
    uint32_t events = 0;
    int connectError = 0;
    bool eventsRead = false;
    bool writeBlocked = false;
};
