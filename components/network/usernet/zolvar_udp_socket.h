#pragma once
// A non-blocking host UDP socket of the user-mode network's world, bound to
// any local port; a socket whose creation or bind failed has no handle,
// is not linked and ignores send_to.

#include <cstdint>

#include "components/network/usernet/host_udp_socket.h"

class UserNetWorld;

class zolvar_udp_socket : public UserNetProxy::host_udp_socket {
public:
    enum Event : uint32_t { Read = 2, Write = 16 };

    zolvar_udp_socket(UserNetWorld* world, UserNetProxy::socket_callback_receiver* receiver,
                      uint32_t bindAddress = 0, uint16_t bindPort = 0);
    ~zolvar_udp_socket() override;

    void send_to(uint32_t address, uint16_t port, const uint8_t* data, int32_t length) override;
    int32_t receive_from(uint32_t& address, uint16_t& port, uint8_t* buffer, int32_t capacity) override;

    UserNetWorld* world;
    zolvar_udp_socket* previous = nullptr;
    zolvar_udp_socket* next = nullptr;
    bool linked = false;
    UserNetProxy::socket_callback_receiver* receiver = nullptr;
    int handle = -1;
    uint32_t events = 0;
    bool eventsRead = false;
};
