#include "components/network/usernet/zolvar_udp_socket.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

#include "components/network/usernet/user_net_world.h"

zolvar_udp_socket::zolvar_udp_socket(UserNetWorld* world, UserNetProxy::socket_callback_receiver* receiver,
                                     uint32_t bindAddress, uint16_t bindPort)
    : world(world), receiver(receiver)
{
    handle = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (handle < 0)
        return;
    sockaddr_in local;
    std::memset(&local, 0, sizeof local);
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = bindAddress;
    local.sin_port = htons(bindPort);
    if (::bind(handle, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
        ::close(handle);
        handle = -1;
        return;
    }
    world->linkUdp(this);
}

zolvar_udp_socket::~zolvar_udp_socket()
{
    if (linked)
        world->unlinkUdp(this);
    if (handle >= 0)
        ::close(handle);
}

void zolvar_udp_socket::send_to(uint32_t address, uint16_t port, const uint8_t* data, int32_t length)
{
    if (handle < 0)
        return;
    sockaddr_in peer;
    std::memset(&peer, 0, sizeof peer);
    peer.sin_family = AF_INET;
    peer.sin_addr.s_addr = address;
    peer.sin_port = htons(port);
    ::sendto(handle, data, static_cast<size_t>(length), MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&peer),
             sizeof peer);
}

int32_t zolvar_udp_socket::receive_from(uint32_t& address, uint16_t& port, uint8_t* buffer, int32_t capacity)
{
    if (handle < 0)
        return 0;
    sockaddr_storage from;
    socklen_t size = sizeof from;
    const ssize_t n = ::recvfrom(handle, buffer, static_cast<size_t>(capacity), 0,
                                 reinterpret_cast<sockaddr*>(&from), &size);
    if (n <= 0 || from.ss_family != AF_INET)
        return 0;
    const sockaddr_in* sender = reinterpret_cast<const sockaddr_in*>(&from);
    address = sender->sin_addr.s_addr;
    port = ntohs(sender->sin_port);
    return static_cast<int32_t>(n);
}
